# corvane-render's own tests: parameter values, pictures, PNG writing, the command line.
add_executable(corvane_render_tool_tests
  render_tool_cli.cpp
  render_tool_files.cpp
  render_tool_images.cpp
  render_tool_params.cpp)
target_include_directories(corvane_render_tool_tests PRIVATE ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(corvane_render_tool_tests PRIVATE corvane_render_core GTest::gtest_main)
target_compile_definitions(corvane_render_tool_tests PRIVATE
  CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>"
  CORVANE_RENDER_PATH="$<TARGET_FILE:corvane-render>")
add_dependencies(corvane_render_tool_tests Corvane corvane-render)
# stb_image_write's JPEG encoder shifts negative values; that is the library's own
# doing, not ours, so its file is spared that one check.
if(CORVANE_SANITIZE STREQUAL "address")
  set_source_files_properties(render_tool_files.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift-base)
endif()
gtest_discover_tests(corvane_render_tool_tests DISCOVERY_MODE PRE_TEST)
