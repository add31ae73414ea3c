# Pure logic of the main window: no widgets, so it lives in the core library and is tested there.
target_sources(tembrisk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GridGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DetailPanelPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotViewRule.cpp
)
