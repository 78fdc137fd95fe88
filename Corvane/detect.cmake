# Region detection, the embedded digit atlas and its texture.
include(CorvaneEmbed)

# Detection on the CPU: no OpenGL, usable by tests and benchmarks alone.
add_library(corvane_detect STATIC ${CMAKE_CURRENT_LIST_DIR}/Detection.cpp)
target_include_directories(corvane_detect PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# The atlas image as arial_digit_atlas_png / arial_digit_atlas_png_len.
set(CORVANE_ATLAS_PNG ${CMAKE_CURRENT_LIST_DIR}/resources/arial_digit_atlas.png)
corvane_embed(${CMAKE_CURRENT_BINARY_DIR}/arial_digit_atlas_png.cpp arial_digit_atlas_png ${CORVANE_ATLAS_PNG})
add_library(corvane_atlas STATIC ${CMAKE_CURRENT_BINARY_DIR}/arial_digit_atlas_png.cpp)
target_include_directories(corvane_atlas PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# stb_image, header only; its implementation is compiled once, here.
find_path(STB_IMAGE_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(corvane_stb_image STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_image_impl.cpp)
target_include_directories(corvane_stb_image SYSTEM PUBLIC ${STB_IMAGE_INCLUDE_DIR})

find_package(glbinding REQUIRED)

# The OpenGL side: the mask read-back and the atlas texture.
add_library(corvane_detect_gl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Detection_GL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transfer_Atlas.cpp)
target_link_libraries(corvane_detect_gl PUBLIC corvane_detect corvane_atlas corvane_stb_image glbinding::glbinding)
