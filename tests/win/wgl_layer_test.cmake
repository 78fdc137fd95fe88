# Windows context layer tests: built by the mingw-w64 cross build and run
# under Wine (tools/wine-run.sh). Include from the top level when cross
# compiling for Windows.
include(${CMAKE_SOURCE_DIR}/cmake/CorvaneGlbindingMingw.cmake)
enable_testing()

set(CORVANE_WIN_TEST_DIR ${CMAKE_SOURCE_DIR}/tests/win)
set(AESDK_OPENGL_PLATFORM_SOURCES)
set(AESDK_OPENGL_PLATFORM_LIBRARIES)
include(${CMAKE_SOURCE_DIR}/GL_base/windows/sources.cmake)

# The portable OpenGL layer sources, or stand-ins while they are not here.
if(EXISTS ${CMAKE_SOURCE_DIR}/GL_base/BindingSlots.h)
  file(GLOB CORVANE_WIN_TEST_PORTABLE_SOURCES ${CMAKE_SOURCE_DIR}/GL_base/*.cpp)
  set(CORVANE_WIN_TEST_PORTABLE_INCLUDES)
else()
  set(CORVANE_WIN_TEST_PORTABLE_SOURCES ${CORVANE_WIN_TEST_DIR}/standin/gl_base_standin.cpp)
  set(CORVANE_WIN_TEST_PORTABLE_INCLUDES ${CORVANE_WIN_TEST_DIR}/standin)
endif()

add_library(corvane_wgl_layer_for_tests STATIC
  ${AESDK_OPENGL_PLATFORM_SOURCES} ${CORVANE_WIN_TEST_PORTABLE_SOURCES})
target_include_directories(corvane_wgl_layer_for_tests PUBLIC
  ${CMAKE_SOURCE_DIR}/GL_base ${CMAKE_SOURCE_DIR}/GL_base/windows ${CORVANE_WIN_TEST_PORTABLE_INCLUDES})
target_link_libraries(corvane_wgl_layer_for_tests PUBLIC glbinding::glbinding ${AESDK_OPENGL_PLATFORM_LIBRARIES})
if(TARGET host_interface)
  target_link_libraries(corvane_wgl_layer_for_tests PUBLIC host_interface)
endif()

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
foreach(import wglGetProcAddress wglShareLists wglCreateContext wglDeleteContext wglMakeCurrent)
  target_link_options(wgl_fault_test PRIVATE -Wl,--wrap=__imp_${import})
endforeach()
corvane_add_wine_test(wgl_fault_test)
