# The embedded program texts: corvane_shaders defines vertex_shader_data,
# fragment_shader_data (overlay) and fragment_shader2_data (swizzle), each
# with <name>_len; Corvane_Shaders.h declares them.
include_guard(GLOBAL)
include(CorvaneEmbed)

set(CORVANE_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
set(_corvane_shader_out ${CMAKE_BINARY_DIR}/corvane_shaders)
file(MAKE_DIRECTORY ${_corvane_shader_out})
corvane_embed(${_corvane_shader_out}/vertex_shader_data.cpp vertex_shader_data ${CORVANE_SHADER_DIR}/vertex.glsl)
corvane_embed(${_corvane_shader_out}/fragment_shader_data.cpp fragment_shader_data ${CORVANE_SHADER_DIR}/overlay.glsl)
corvane_embed(${_corvane_shader_out}/fragment_shader2_data.cpp fragment_shader2_data ${CORVANE_SHADER_DIR}/swizzle.glsl)

add_library(corvane_shaders OBJECT
  ${_corvane_shader_out}/vertex_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader2_data.cpp)
target_include_directories(corvane_shaders PUBLIC ${CORVANE_SHADER_DIR})

# Each program text must compile on its own: vertex.glsl as a vertex stage,
# the others as fragment stages.
if(CORVANE_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_program(GLSLANG_VALIDATOR glslangValidator)
  if(GLSLANG_VALIDATOR)
    foreach(_shader vertex overlay swizzle)
      if(_shader STREQUAL "vertex")
        set(_stage vert)
      else()
        set(_stage frag)
      endif()
      add_test(NAME glsl_${_shader} COMMAND ${GLSLANG_VALIDATOR} -S ${_stage} ${CORVANE_SHADER_DIR}/${_shader}.glsl)
    endforeach()
  endif()
endif()
