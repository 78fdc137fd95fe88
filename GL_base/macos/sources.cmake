# The macOS context layer (Objective-C++). It builds against AppKit and the
# OpenGL framework on a Mac, and against our stand-in AppKit/CGL (target
# appkit_standin) elsewhere, which is the macos_standin variant.
include(CorvaneObjCxx)

set(AESDK_OPENGL_MACOS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(AESDK_OPENGL_MACOS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/AESDK_OpenGL_macOS.mm)

# Adds the layer to <target>: its source, its AESDK_OpenGL_Platform.h, the
# portable header folder and what it links. Call it in the directory that made
# <target> (source properties are per directory).
function(aesdk_opengl_add_macos_layer target)
  corvane_objcxx_sources(${AESDK_OPENGL_MACOS_SOURCES})
  target_sources(${target} PRIVATE ${AESDK_OPENGL_MACOS_SOURCES})
  target_include_directories(${target} PUBLIC ${AESDK_OPENGL_MACOS_DIR} ${AESDK_OPENGL_MACOS_DIR}/..)
  if(NOT TARGET glbinding::glbinding)
    find_package(glbinding REQUIRED)
  endif()
  target_link_libraries(${target} PUBLIC glbinding::glbinding)
  if(APPLE)
    # NSOpenGL and CGL are deprecated on macOS but are what the host shares.
    target_compile_definitions(${target} PRIVATE GL_SILENCE_DEPRECATION)
    target_link_libraries(${target} PUBLIC "-framework AppKit" "-framework OpenGL")
  else()
    target_link_libraries(${target} PUBLIC appkit_standin)
  endif()
endfunction()

# A static GL_base library for the macos_standin variant (or macos on a Mac):
# the portable sources given after the name plus this layer.
function(aesdk_opengl_add_macos_library name)
  add_library(${name} STATIC ${ARGN})
  aesdk_opengl_add_macos_layer(${name})
endfunction()
