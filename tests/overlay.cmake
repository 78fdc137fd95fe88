# Overlay program tests: the program on Mesa's software rasteriser against a
# CPU model of the overlay, on a render data of the plug-in's own context layer,
# drawing the quad with the effect's own quad draw after the effect's mask pass.
if(NOT TARGET GL_base_linux)
  return()
endif()

include(${PROJECT_SOURCE_DIR}/Corvane/passes.cmake)

add_executable(overlay_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_gpu.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_test_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_model_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_keying_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_boxes_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_labels_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_connections_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_cull_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_curvature_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_batches_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mask_pass_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_pass_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_variants_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_layer_rects_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_tree_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_uniform_mapping_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_large_frames_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/overlay_tile_bounds_test.cpp
  ${PROJECT_SOURCE_DIR}/Corvane/RenderValues.cpp
  ${CORVANE_PASS_SOURCES}
  $<TARGET_OBJECTS:corvane_shaders>)
target_include_directories(overlay_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Corvane
  ${PROJECT_SOURCE_DIR}/Corvane/shaders)
target_compile_definitions(overlay_tests PRIVATE
  CORVANE_SHADER_DIR="${PROJECT_SOURCE_DIR}/Corvane/shaders"
  CORVANE_TEST_SHADER_DIR="${CMAKE_CURRENT_SOURCE_DIR}/shaders")
target_link_libraries(overlay_tests PRIVATE corvane_overlay_model GL_base_linux corvane_detect_gl host_interface GTest::gtest GTest::gtest_main)
gtest_discover_tests(overlay_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 900)
