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

# One layer of the program: the sources of the current folder as an OBJECT
# library (linked into libapp.so), or an INTERFACE library while the folder
# has none yet. A layer sees only its own headers and those of the layers it
# links: each layer's folder is published under a private include root of its
# own (a link to the folder at its path in the tree), so an include that runs
# upwards is not found and fails to compile.
#   zantro_add_layer(<name> [DEPS <layer>...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(zantro_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/layer_include/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()

  zantro_collect_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZANTRO_LAYERS ${name})
endfunction()
