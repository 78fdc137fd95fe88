# Sources and libraries of the macOS context layer (Objective-C++). It builds
# against AppKit and the OpenGL framework on a Mac, and against our stand-in
# AppKit/CGL (target appkit_standin) elsewhere: the macos_standin platform.
include(CorvaneObjCxx)

set(AESDK_OPENGL_PLATFORM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/AESDK_OpenGL_macOS.mm)
corvane_objcxx_sources(${AESDK_OPENGL_PLATFORM_SOURCES})
if(APPLE)
  # NSOpenGL and CGL are deprecated on macOS but are what the host shares.
  set_property(SOURCE ${AESDK_OPENGL_PLATFORM_SOURCES} APPEND PROPERTY COMPILE_DEFINITIONS GL_SILENCE_DEPRECATION)
  set(AESDK_OPENGL_PLATFORM_LIBRARIES "-framework AppKit" "-framework OpenGL")
else()
  set(AESDK_OPENGL_PLATFORM_LIBRARIES appkit_standin)
endif()
