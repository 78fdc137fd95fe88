# Corvane.aex, the test host and corvane-render as Windows programs under
# Wine. GoogleTest is built here for mingw from Debian's source package.
set(CORVANE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${CORVANE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(${CMAKE_SOURCE_DIR}/tests/frames/frames.cmake)

add_executable(win_plugin_test
  ${CMAKE_SOURCE_DIR}/tests/win/win_plugin_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/PiPL_Checks.cpp
  ${CMAKE_SOURCE_DIR}/tests/PiPL_Decode.cpp
  ${CMAKE_SOURCE_DIR}/test_host/render/PluginPath_win.cpp)
target_include_directories(win_plugin_test PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/win
  ${CMAKE_SOURCE_DIR}/test_host/render ${CMAKE_SOURCE_DIR}/GL_base/windows)
target_link_libraries(win_plugin_test PRIVATE corvane_frame_set GTest::gtest_main opengl32 gdi32)
# Next to Corvane.aex, where it looks for it.
set_target_properties(win_plugin_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVANE_OUTPUT_DIR})
add_dependencies(win_plugin_test Corvane)
corvane_add_wine_test(win_plugin_test)

add_test(NAME win_render_describe
         COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run.sh $<TARGET_FILE:corvane-render> --describe --json)
set_tests_properties(win_render_describe PROPERTIES
  ENVIRONMENT CORVANE_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
  RESOURCE_LOCK wine
  LABELS wine
  PASS_REGULAR_EXPRESSION "\"num_params\": 47")

# The same frames from the Linux build (made by the native helper build) and
# from this one must be identical.
add_dependencies(corvane_render_frames Corvane)
add_test(NAME win_frames_match_linux
         COMMAND ${CMAKE_SOURCE_DIR}/tests/win/compare_frames.sh
                 ${CORVANE_NATIVE_DIR}/bin/corvane_render_frames ${CORVANE_NATIVE_PLUGIN}
                 $<TARGET_FILE:corvane_render_frames> $<TARGET_FILE:Corvane>
                 ${CMAKE_BINARY_DIR}/frames)
set_tests_properties(win_frames_match_linux PROPERTIES
  ENVIRONMENT CORVANE_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
  RESOURCE_LOCK wine
  LABELS wine
  FAIL_REGULAR_EXPRESSION "FAILED")

# The plug-in's export and import tables.
add_test(NAME win_plugin_exports
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/win/check_exports.sh x86_64-w64-mingw32-objdump $<TARGET_FILE:Corvane>)
set_tests_properties(win_plugin_exports PROPERTIES LABELS wine)
