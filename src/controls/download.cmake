# Background downloader (bkDLControl) and picture progress bar (ucProgressBar).
target_sources(tembrisk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControlPropertyBag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DownloadFileName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bkDLControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ucProgressBarMath.cpp
)
target_sources(tembrisk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bkDLControlSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ucProgressBar.cpp
)
