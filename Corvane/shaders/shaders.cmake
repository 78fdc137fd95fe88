# The embedded program texts: corvane_shaders defines vertex_shader_data,
# fragment_shader_data (overlay), fragment_shader2_data (swizzle) and the
# keying programs' texts, each with <name>_len; Corvane_Shaders.h declares them.
include_guard(GLOBAL)
include(CorvaneEmbed)

set(CORVANE_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
set(_corvane_shader_out ${CMAKE_BINARY_DIR}/corvane_shaders)
file(MAKE_DIRECTORY ${_corvane_shader_out})
corvane_embed(${_corvane_shader_out}/vertex_shader_data.cpp vertex_shader_data ${CORVANE_SHADER_DIR}/vertex.glsl)
corvane_embed(${_corvane_shader_out}/fragment_shader_data.cpp fragment_shader_data ${CORVANE_SHADER_DIR}/overlay.glsl)
corvane_embed(${_corvane_shader_out}/fragment_shader2_data.cpp fragment_shader2_data ${CORVANE_SHADER_DIR}/swizzle.glsl)

# The keying programs of the mask pass, each joined from .glsl parts at build
# time: keying.glsl first (it holds the #version line), then the pass's own
# part; the two that write the key mask join where its distance comes from
# (the pixel's sample, or the blur's result) with the mask output.
set(_corvane_join_script ${PROJECT_SOURCE_DIR}/cmake/CorvaneJoinScript.cmake)
set(_corvane_keying_sources "")
function(corvane_keying_program symbol)
  set(parts "")
  foreach(part IN LISTS ARGN)
    list(APPEND parts ${CORVANE_SHADER_DIR}/${part})
  endforeach()
  list(JOIN parts "|" joined_parts)
  set(joined ${_corvane_shader_out}/${symbol}.glsl)
  add_custom_command(
    OUTPUT ${joined}
    COMMAND ${CMAKE_COMMAND} -DPARTS=${joined_parts} -DOUTPUT=${joined} -P ${_corvane_join_script}
    DEPENDS ${parts} ${_corvane_join_script}
    COMMENT "Joining ${symbol}"
    VERBATIM)
  corvane_embed(${_corvane_shader_out}/${symbol}.cpp ${symbol} ${joined})
  set(_corvane_keying_sources ${_corvane_keying_sources} ${_corvane_shader_out}/${symbol}.cpp PARENT_SCOPE)
endfunction()
corvane_keying_program(key_mask_shader_data keying.glsl key_distance_pixel.glsl key_mask_out.glsl)
corvane_keying_program(key_distance_shader_data keying.glsl key_distance_packed.glsl)
corvane_keying_program(key_rows_shader_data keying.glsl key_blur_rows.glsl)
corvane_keying_program(key_columns_shader_data keying.glsl key_blur_columns.glsl)
corvane_keying_program(key_cut_shader_data keying.glsl key_distance_blurred.glsl key_mask_out.glsl)

add_library(corvane_shaders OBJECT
  ${_corvane_shader_out}/vertex_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader2_data.cpp
  ${_corvane_keying_sources})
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
    foreach(_keying key_mask key_distance key_rows key_columns key_cut)
      add_test(NAME glsl_${_keying} COMMAND ${GLSLANG_VALIDATOR} -S frag ${_corvane_shader_out}/${_keying}_shader_data.glsl)
    endforeach()
  endif()
endif()
