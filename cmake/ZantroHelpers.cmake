# Sources are collected by folder so that new files need no CMake edits.
function(zantro_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp)
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# One executable per test area. Every test class registers itself with
# ZANTRO_TEST(Class); each class becomes its own CTest entry so ctest -j runs
# them in parallel while the build links a single binary per area.
function(zantro_add_test_area area)
  cmake_parse_arguments(ARG "" "" "LABELS;LIBS" ${ARGN})
  file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
  if(NOT area_sources)
    return()
  endif()
  set(target test_${area})
  add_executable(${target} ${area_sources})
  target_link_libraries(${target} PRIVATE zantro_test_support ${ARG_LIBS})
  target_precompile_headers(${target} REUSE_FROM zantro_test_support)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  foreach(src IN LISTS area_sources)
    file(READ ${src} content)
    string(REGEX MATCHALL "ZANTRO_TEST\\([A-Za-z0-9_]+\\)" regs "${content}")
    foreach(reg IN LISTS regs)
      string(REGEX REPLACE "ZANTRO_TEST\\(([A-Za-z0-9_]+)\\)" "\\1" cls "${reg}")
      add_test(NAME ${area}.${cls} COMMAND ${target} ${cls})
      set_tests_properties(${area}.${cls} PROPERTIES
        LABELS "${area};${ARG_LABELS}"
        ENVIRONMENT "${ZANTRO_TEST_ENV}"
        TIMEOUT 300)
    endforeach()
  endforeach()
endfunction()
