# cmake -DLUPDATE=... -DSOURCE_DIR=... -DTS_FILE=... -DWORK_DIR=... -DOPTIONS=a|b|c -P CheckTranslations.cmake
string(REPLACE "|" ";" OPTIONS "${OPTIONS}")
set(copy ${WORK_DIR}/tembrisk_en.check.ts)
configure_file(${TS_FILE} ${copy} COPYONLY)
execute_process(COMMAND ${LUPDATE} ${OPTIONS} ${SOURCE_DIR} -ts ${copy} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc}):\n${out}")
endif()
file(READ ${copy} text)
# One message per match: the source and the type of its translation.
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\""
       problems "${text}")
if(problems)
  list(JOIN problems "\n" shown)
  message(FATAL_ERROR "translations/tembrisk_en.ts is not up to date with src/ "
                      "(build target tembrisk_lupdate, then translate):\n${shown}")
endif()
message(STATUS "every shown text has its English")
