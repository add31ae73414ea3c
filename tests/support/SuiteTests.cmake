# Run after a test executable is built (tembrisk_add_test PER_SUITE): lists its GoogleTest suites and
# writes OUTPUT, which CTest includes, with one test per suite running that suite's cases.
# -D EXECUTABLE, OUTPUT, ENVIRONMENT, TIMEOUT, LABELS ("|" between labels), RESOURCES.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "|" ";" LABELS "${LABELS}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line ("Suite." or "Instance/Suite.  # TypeParam = ...") starts in the first column; its
  # cases follow indented.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${ENVIRONMENT}]==] "
      "TIMEOUT ${TIMEOUT} LABELS [==[${LABELS}]==] RESOURCE_GROUPS [==[${RESOURCES}]==])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
