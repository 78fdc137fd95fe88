# Tests of the macOS context layer over the stand-in AppKit/CGL (Linux only),
# and of the plug-in built over it.
include(CorvaneObjCxx)

# The Objective-C runtime, GNUstep Base and Mesa are not ours to report; see
# the suppression files. Test discovery runs the programs at build time too, so
# the options go in front of every run rather than into the test environment.
set(mac_sanitizer_run "")
if(CORVANE_SANITIZE STREQUAL "thread")
  set(mac_sanitizer_run env "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp")
elseif(CORVANE_SANITIZE STREQUAL "address")
  set(mac_sanitizer_run env "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
endif()

if(TARGET GL_base_macos_standin)
  set(mac_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/mac_test_support.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_autorelease_test.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_context_test.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_guard_test.mm)
  corvane_objcxx_sources(${mac_test_sources})
  add_executable(mac_tests ${mac_test_sources} ${CMAKE_CURRENT_LIST_DIR}/mac_error_callback_test.cpp)
  target_link_libraries(mac_tests PRIVATE GL_base_macos_standin GTest::gtest_main)
  set_target_properties(mac_tests PROPERTIES CROSSCOMPILING_EMULATOR "${mac_sanitizer_run}")
  gtest_discover_tests(mac_tests NO_PRETTY_VALUES)
endif()



# The effect over the macOS layer (plug-in Corvane_macos_standin), driven by the
# test host beside the Linux build of the same effect.
if(TARGET Corvane_macos_standin AND TARGET GL_base_linux)
  add_library(mac_plugin_frames_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/mac_plugin_frames.cpp)
  target_include_directories(mac_plugin_frames_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane)
  target_link_libraries(mac_plugin_frames_lib PUBLIC corvane_test_host)

  # Renders the frame set through one plug-in and writes the results.
  add_executable(mac_plugin_frames ${CMAKE_CURRENT_LIST_DIR}/mac_plugin_frames_main.cpp)
  target_link_libraries(mac_plugin_frames PRIVATE mac_plugin_frames_lib)
endif()

if(TARGET mac_plugin_frames)
  corvane_objcxx_sources(${CMAKE_CURRENT_LIST_DIR}/mac_test_support.mm ${CMAKE_CURRENT_LIST_DIR}/mac_plugin_guard_test.mm)
  add_executable(mac_plugin_tests
    ${CMAKE_CURRENT_LIST_DIR}/mac_plugin_render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mac_plugin_guard_test.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_test_support.mm)
  # The stand-in and the binding library are the plug-in's own, shared.
  target_link_libraries(mac_plugin_tests PRIVATE mac_plugin_frames_lib appkit_standin glbinding::glbinding
    GTest::gtest_main)
  target_compile_definitions(mac_plugin_tests PRIVATE
    CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>"
    CORVANE_MAC_PLUGIN_PATH="$<TARGET_FILE:Corvane_macos_standin>"
    MAC_PLUGIN_FRAMES="$<TARGET_FILE:mac_plugin_frames>")
  add_dependencies(mac_plugin_tests Corvane Corvane_macos_standin mac_plugin_frames)
  set_target_properties(mac_plugin_tests PROPERTIES CROSSCOMPILING_EMULATOR "${mac_sanitizer_run}")
  gtest_discover_tests(mac_plugin_tests NO_PRETTY_VALUES)
endif()

# The macOS bundle's property list resource is built by a portable tool, so it
# is checked here too, against what the macOS plug-in announces.
if(TARGET Corvane_macos_standin AND TARGET corvane_test_host)
  add_executable(mac_pipl_tests ${CMAKE_CURRENT_LIST_DIR}/mac_pipl_test.cpp
    ${PROJECT_SOURCE_DIR}/cmake/mac_bundle/MacPiPL.cpp)
  target_include_directories(mac_pipl_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/mac_bundle
    ${PROJECT_SOURCE_DIR}/Corvane/resources)
  target_link_libraries(mac_pipl_tests PRIVATE corvane_test_host GTest::gtest_main)
  target_compile_definitions(mac_pipl_tests PRIVATE CORVANE_MAC_PLUGIN_PATH="$<TARGET_FILE:Corvane_macos_standin>")
  add_dependencies(mac_pipl_tests Corvane_macos_standin)
  set_target_properties(mac_pipl_tests PROPERTIES CROSSCOMPILING_EMULATOR "${mac_sanitizer_run}")
  gtest_discover_tests(mac_pipl_tests)
endif()
