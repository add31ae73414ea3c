# The progress bar that shows a transfer (ProgressBar) and its arithmetic.
target_sources(tembrisk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProgressBarGeometry.cpp
)
target_sources(tembrisk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProgressBar.cpp
)
