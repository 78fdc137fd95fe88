# The embedded program texts: corvane_shaders defines vertex_shader_data,
# fragment_shader_data (overlay), fragment_shader2_data (swizzle) and the
# keying programs' texts, each with <name>_len; Corvane_Shaders.h declares them.
include_guard(GLOBAL)
include(CorvaneEmbed)

set(CORVANE_SHADER_DIR ${CMAKE_CURRENT_LIST_DIR})
set(_corvane_shader_out ${CMAKE_BINARY_DIR}/corvane_shaders)
file(MAKE_DIRECTORY ${_corvane_shader_out})

# The overlay program is one text joined from a file per layer; each file
# may use what the files before it declare.
set(_overlay_dir ${CORVANE_SHADER_DIR}/overlay)
set(CORVANE_OVERLAY_PIECES
  ${_overlay_dir}/prelude.glsl
  ${CORVANE_SHADER_DIR}/shared/limits.glsl
  ${CORVANE_SHADER_DIR}/shared/reach.glsl
  ${_overlay_dir}/tiles.glsl
  ${_overlay_dir}/picture.glsl
  ${_overlay_dir}/screening.glsl
  ${_overlay_dir}/boxes.glsl
  ${_overlay_dir}/labels.glsl
  ${_overlay_dir}/curves.glsl
  ${_overlay_dir}/topologies.glsl
  ${_overlay_dir}/main.glsl)
set(CORVANE_OVERLAY_TEXT ${_corvane_shader_out}/overlay.glsl)
corvane_join(${CORVANE_OVERLAY_TEXT} ${CORVANE_OVERLAY_PIECES})

corvane_embed(${_corvane_shader_out}/vertex_shader_data.cpp vertex_shader_data ${CORVANE_SHADER_DIR}/vertex.glsl)
corvane_embed(${_corvane_shader_out}/fragment_shader_data.cpp fragment_shader_data ${CORVANE_OVERLAY_TEXT})
corvane_embed(${_corvane_shader_out}/fragment_shader2_data.cpp fragment_shader2_data ${CORVANE_SHADER_DIR}/swizzle.glsl)

# The keying programs of the mask pass, each joined from the .glsl parts in
# keying/ at build time: common.glsl first (it holds the #version line), the
# shared limits and the blur's window, then the pass's own part; the two that write the key mask join where its distance
# comes from (the pixel's sample, or the blur's result) with the mask output.
set(_keying_dir ${CORVANE_SHADER_DIR}/keying)
set(_corvane_keying_sources "")
function(corvane_keying_program symbol)
  set(parts ${_keying_dir}/common.glsl ${CORVANE_SHADER_DIR}/shared/limits.glsl ${_keying_dir}/blur_window.glsl)
  foreach(part IN LISTS ARGN)
    list(APPEND parts ${_keying_dir}/${part}.glsl)
  endforeach()
  set(joined ${_corvane_shader_out}/${symbol}.glsl)
  corvane_join(${joined} ${parts})
  corvane_embed(${_corvane_shader_out}/${symbol}.cpp ${symbol} ${joined})
  set(_corvane_keying_sources ${_corvane_keying_sources} ${_corvane_shader_out}/${symbol}.cpp PARENT_SCOPE)
endfunction()
corvane_keying_program(key_mask_shader_data distance_pixel mask_out)
corvane_keying_program(key_distance_shader_data distance_packed)
corvane_keying_program(key_rows_shader_data blur_rows)
corvane_keying_program(key_columns_shader_data blur_columns)
corvane_keying_program(key_cut_shader_data distance_blurred mask_out)

add_library(corvane_shaders OBJECT
  ${_corvane_shader_out}/vertex_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader2_data.cpp
  ${_corvane_keying_sources})
target_include_directories(corvane_shaders PUBLIC ${CORVANE_SHADER_DIR})

# Each program text must compile on its own: vertex.glsl as a vertex stage,
# the others as fragment stages; the joined programs as the joined text.
if(CORVANE_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_program(GLSLANG_VALIDATOR glslangValidator)
  if(GLSLANG_VALIDATOR)
    add_test(NAME glsl_vertex COMMAND ${GLSLANG_VALIDATOR} -S vert ${CORVANE_SHADER_DIR}/vertex.glsl)
    add_test(NAME glsl_swizzle COMMAND ${GLSLANG_VALIDATOR} -S frag ${CORVANE_SHADER_DIR}/swizzle.glsl)
    add_test(NAME glsl_overlay COMMAND ${GLSLANG_VALIDATOR} -S frag ${CORVANE_OVERLAY_TEXT})
    # The same text made for one frame (OverlayVariants.cpp): every switch a
    # constant, the layer stack over the line coverage, and the line draws.
    set(_frame -DFRAME_CONSTANTS -DFRAME_SHOW_MASK=0 -DFRAME_ALPHA_LAYER=0 -DFRAME_BOX_ENABLED=1
        -DFRAME_BOX_ENABLE_GAP=1 -DFRAME_TEXT_ENABLED=1 -DFRAME_MARKER_TYPE=1 -DFRAME_MARKER_ENABLED=1
        -DFRAME_LINES_ENABLED=1 -DFRAME_DASHES_ENABLED=1 -DFRAME_ARROWS_ENABLED=1 -DFRAME_ARROWS_FILLED=0
        -DFRAME_FILL_SHOWN=true)
    add_test(NAME glsl_overlay_for_a_frame COMMAND ${GLSLANG_VALIDATOR} -l -S frag ${_frame} ${CORVANE_OVERLAY_TEXT})
    add_test(NAME glsl_overlay_line_draws COMMAND ${GLSLANG_VALIDATOR} -l -S frag ${_frame} -DFRAME_LINE_PASS
             ${CORVANE_OVERLAY_TEXT})
    foreach(_keying key_mask key_distance key_rows key_columns key_cut)
      add_test(NAME glsl_${_keying} COMMAND ${GLSLANG_VALIDATOR} -S frag ${_corvane_shader_out}/${_keying}_shader_data.glsl)
    endforeach()
  endif()
endif()
