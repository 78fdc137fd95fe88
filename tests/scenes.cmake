# Keyed scenes rendered by the built plug-in through the test host, against the
# detection and overlay models with the committed digit atlas.
if(NOT TARGET corvane_overlay_model OR NOT TARGET corvane_test_host)
  return()
endif()

add_executable(pipeline_scene_tests
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_scenes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_frames.cpp)
target_include_directories(pipeline_scene_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(pipeline_scene_tests PRIVATE
  corvane_overlay_model corvane_test_host corvane_stb_image GTest::gtest_main)
target_compile_definitions(pipeline_scene_tests PRIVATE
  CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>"
  CORVANE_ATLAS_PNG_FILE="${PROJECT_SOURCE_DIR}/Corvane/resources/arial_digit_atlas.png")
add_dependencies(pipeline_scene_tests Corvane)
gtest_discover_tests(pipeline_scene_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_PREFIX "scene."
  PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}")
