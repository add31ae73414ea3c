# Run after a test executable is built (tembrisk_add_test PER_SUITE): lists its GoogleTest suites into
# OUTPUT as `set(suites ...)`, which the executable's CTest include file reads.
# -D EXECUTABLE, OUTPUT.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line ("Suite." or "Instance/Suite.  # TypeParam = ...") starts in the first column; its
  # cases follow indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "set(suites ${suites})\n")
