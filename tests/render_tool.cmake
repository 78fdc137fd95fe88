# corvane-render's own tests: parameter values, pictures, files and paths, the command line.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
add_executable(corvane_render_tool_tests
  render_tool_cli.cpp
  render_tool_crafted.cpp
  render_tool_descriptors.cpp
  render_tool_files.cpp
  render_tool_memory.cpp
  render_tool_images.cpp
  render_tool_params.cpp
  render_tool_paths.cpp)
target_include_directories(corvane_render_tool_tests PRIVATE ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(corvane_render_tool_tests PRIVATE
  corvane_render_files PNG::PNG JPEG::JPEG ZLIB::ZLIB GTest::gtest_main)
target_compile_definitions(corvane_render_tool_tests PRIVATE
  CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>"
  CORVANE_RENDER_PATH="$<TARGET_FILE:corvane-render>")
add_dependencies(corvane_render_tool_tests Corvane corvane-render)
gtest_discover_tests(corvane_render_tool_tests DISCOVERY_MODE PRE_TEST)
