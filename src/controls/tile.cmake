# The game tile: its layout, shared resources and cache naming and lookup need no widgets.
target_sources(tembrisk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CaptionResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureCacheFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureCacheName.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileSkin.cpp
)
target_sources(tembrisk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GameTile.cpp
)
