# Windows context layer (WGL): sources and the system libraries they import.
list(APPEND AESDK_OPENGL_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AESDK_OpenGL_Win.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AESDK_OpenGL_WinGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HiddenWindowRelease.cpp)
list(APPEND AESDK_OPENGL_PLATFORM_LIBRARIES opengl32 gdi32 user32)
