# Writes the test classes a test executable holds, one a line, to OUT. Run
# after each link of the executable.
#   cmake -DPROGRAM=<executable> -DOUT=<file> -P ZantroListTests.cmake
execute_process(COMMAND ${PROGRAM} --list-classes
  OUTPUT_VARIABLE classes RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --list-classes failed (${rc}): ${err}")
endif()
file(WRITE ${OUT}.new "${classes}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
