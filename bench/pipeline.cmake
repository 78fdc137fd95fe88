# bench_pipeline: the frame pipeline stage by stage (the effect's sources and
# the EGL layer linked in), the overlay pass under connection workloads, and
# frames per second of the loaded plug-in on several threads. Not a test.
if(NOT CORVANE_PLATFORM STREQUAL "linux" OR NOT TARGET GL_base_linux OR NOT TARGET corvane_test_host
   OR NOT TARGET Corvane)
  return()
endif()
find_package(Threads REQUIRED)
include(${PROJECT_SOURCE_DIR}/Corvane/passes.cmake)
add_executable(bench_pipeline
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_gl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_stages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_mask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_variants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_pipeline_frames.cpp
  ${CORVANE_PASS_SOURCES}
  ${PROJECT_SOURCE_DIR}/Corvane/RenderValues.cpp
  ${PROJECT_SOURCE_DIR}/Corvane/Transfer.cpp
  $<TARGET_OBJECTS:corvane_shaders>)
target_include_directories(bench_pipeline PRIVATE ${PROJECT_SOURCE_DIR}/Corvane ${PROJECT_SOURCE_DIR}/Corvane/shaders)
target_link_libraries(bench_pipeline PRIVATE GL_base_linux corvane_detect_gl corvane_test_host Threads::Threads)
target_compile_definitions(bench_pipeline PRIVATE CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>")
add_dependencies(bench_pipeline Corvane)
