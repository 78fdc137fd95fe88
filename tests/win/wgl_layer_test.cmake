# Windows context layer tests: built by the mingw-w64 cross build and run
# under Wine (tools/wine-run.sh). Include from the top level when cross
# compiling for Windows.
include(${CMAKE_SOURCE_DIR}/cmake/CorvaneGlbindingMingw.cmake)
enable_testing()

set(CORVANE_WIN_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/win)

# The layer itself, with the program texts it builds.
add_library(corvane_wgl_layer_for_tests INTERFACE)
target_link_libraries(corvane_wgl_layer_for_tests INTERFACE GL_base_windows)
target_sources(corvane_wgl_layer_for_tests INTERFACE $<TARGET_OBJECTS:corvane_shaders>)

add_executable(wgl_layer_test ${CORVANE_WIN_TEST_DIR}/wgl_layer_test.cpp)
target_link_libraries(wgl_layer_test PRIVATE corvane_wgl_layer_for_tests)

# Each test gets the build's own Wine prefix; Wine runs one at a time.
function(corvane_add_wine_test name)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/wine-run.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT CORVANE_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    RESOURCE_LOCK wine
    LABELS wine
    FAIL_REGULAR_EXPRESSION "FAILED")
endfunction()
corvane_add_wine_test(wgl_layer_test)

# Failure paths: WGL imports redirected at link time.
add_executable(wgl_fault_test ${CORVANE_WIN_TEST_DIR}/wgl_fault_test.cpp)
target_link_libraries(wgl_fault_test PRIVATE corvane_wgl_layer_for_tests)
foreach(import wglGetProcAddress wglShareLists wglCreateContext wglDeleteContext wglMakeCurrent
               RegisterClassExA CreateWindowExA ChoosePixelFormat)
  target_link_options(wgl_fault_test PRIVATE -Wl,--wrap=__imp_${import})
endforeach()
corvane_add_wine_test(wgl_fault_test)
include(${CMAKE_CURRENT_LIST_DIR}/plugin_tests.cmake)
