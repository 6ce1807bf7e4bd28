set(ZANTRO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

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

# Test code is compiled lighter than the program it checks; the program's
# own layers keep every check. Test units are the build's largest (more
# than half its compile time), and each of the two below takes about a
# third off theirs. Under the sanitizers the test sources take
# AddressSanitizer only: the undefined-behaviour checks find faults in the
# program's code, which keeps them, and here would only check the tests.
# In Release the test sources take -O1: the optimised code under test is
# the program's.
function(zantro_test_code_options target)
  if(ZANTRO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# One executable per test area. Every test class registers itself with
# ZANTRO_TEST(Class); each class becomes its own CTest entry so ctest -j runs
# them in parallel while the build links a single binary per area. The class
# list is asked from the executable after each link, so a new class (in a new
# file or an old one) is a CTest entry after the next build, with no CMake
# run by hand.
function(zantro_add_test_area area)
  cmake_parse_arguments(ARG "" "COST" "LABELS;LIBS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
  if(NOT area_sources)
    return()
  endif()
  set(target test_${area})
  add_executable(${target} ${area_sources})
  target_link_libraries(${target} PRIVATE zantro_test_support ${ARG_LIBS})
  target_precompile_headers(${target} REUSE_FROM zantro_test_support)
  zantro_test_code_options(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  set(class_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_classes.txt)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${class_list}
      -P ${ZANTRO_CMAKE_DIR}/ZantroListTests.cmake
    BYPRODUCTS ${class_list}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}.in
    "if(EXISTS [[${class_list}]])\n"
    "  file(STRINGS [[${class_list}]] classes)\n"
    "  foreach(cls IN LISTS classes)\n"
    "    add_test(${area}.\${cls} [[$<TARGET_FILE:${target}>]] \${cls})\n"
    "    set_tests_properties(${area}.\${cls} PROPERTIES\n"
    "      LABELS [[${area};${ARG_LABELS}]]\n"
    "      ENVIRONMENT [[${ZANTRO_TEST_ENV}]]\n"
    "      COST ${ARG_COST}\n"
    "      TIMEOUT 300)\n"
    "  endforeach()\n"
    "else()\n"
    "  add_test(${area}.NOT_BUILT [[${CMAKE_COMMAND}]] -E echo [[${target} is not built]])\n"
    "  set_tests_properties(${area}.NOT_BUILT PROPERTIES WILL_FAIL TRUE)\n"
    "endif()\n")
  # The program path is known only at generation time.
  file(GENERATE OUTPUT ${include_file} INPUT ${include_file}.in)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# One line of the test areas' table (tests/CMakeLists.txt): the area's
# executable, its labels, and what it links beyond the test support. An
# area labelled release is built by the target release_tests, all CI's
# Release pass builds of the tests.
# COST orders a run that has no timings of its own yet (a fresh clone):
# CTest starts the costliest classes first, so the longest do not start
# last and hold the run's end alone.
#   zantro_test_area(<area> LABELS <label>... [LIBS <lib>...] [COST <seconds>])
function(zantro_test_area area)
  cmake_parse_arguments(ARG "" "COST" "LABELS;LIBS" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "test area ${area}: no LABELS")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZANTRO_DECLARED_TEST_AREAS ${area})
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${area})
    return()
  endif()
  zantro_add_test_area(${area} LABELS ${ARG_LABELS} LIBS ${ARG_LIBS} COST "${ARG_COST}")
  if(NOT TARGET release_tests)
    add_custom_target(release_tests)
  endif()
  if(TARGET test_${area} AND "release" IN_LIST ARG_LABELS)
    add_dependencies(release_tests test_${area})
  endif()
endfunction()

# A folder of tests that no line of the table names would build nothing
# and run nothing, silently: the configure step stops instead.
function(zantro_check_test_areas)
  get_property(declared GLOBAL PROPERTY ZANTRO_DECLARED_TEST_AREAS)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder} OR folder IN_LIST declared
       OR folder MATCHES "^(support|helpers|layers)$")
      continue()
    endif()
    file(GLOB_RECURSE sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(sources)
      message(FATAL_ERROR "tests/${folder} holds tests but no zantro_test_area line names it")
    endif()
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
    # In a unity build each source's helpers go in a namespace of their own,
    # so files combined into one unit cannot clash: a file's helpers sit in
    # namespace file_local inside its anonymous namespace, and file_local
    # names a different namespace in every file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_UNIQUE_ID file_local)
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZANTRO_LAYERS ${name})
endfunction()
