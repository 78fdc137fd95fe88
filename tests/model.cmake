# The CPU model of what a render computes (keying, detection, the overlay),
# written apart from the shaders; the tests hold the effect to it.
add_library(corvane_overlay_model STATIC ${CMAKE_CURRENT_LIST_DIR}/model/overlay_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/detection_model.cpp)
target_include_directories(corvane_overlay_model PUBLIC ${CMAKE_CURRENT_LIST_DIR}/model)
