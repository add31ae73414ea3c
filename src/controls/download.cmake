# Background downloader (Downloader) and picture progress bar (ProgressBar).
target_sources(tembrisk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControlPropertyBag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DownloadFileName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Downloader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressBarGeometry.cpp
)
target_sources(tembrisk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DownloaderSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressBar.cpp
)
