# Image buttons and the picture boxes they draw on.
target_sources(tembrisk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PictureBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageButtons.cpp
)
