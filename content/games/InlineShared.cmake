# Writes OUTPUT from SOURCE with every line "/* @include <file> */" replaced by that file of
# SHARED_DIR, so a game page ships as one file that needs nothing else.
file(READ ${SOURCE} page)
string(REGEX MATCHALL "/\\* @include [A-Za-z0-9_.-]+ \\*/" markers "${page}")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "/\\* @include ([A-Za-z0-9_.-]+) \\*/" "\\1" name "${marker}")
  if(NOT EXISTS ${SHARED_DIR}/${name})
    message(FATAL_ERROR "${SOURCE}: ${name} is not in ${SHARED_DIR}")
  endif()
  file(READ ${SHARED_DIR}/${name} body)
  string(REPLACE "${marker}" "${body}" page "${page}")
endforeach()
# Write next to the target and rename, so a failed build never leaves half a page behind.
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
