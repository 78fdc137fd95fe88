# The embedded program texts: corvane_shaders defines vertex_shader_data,
# fragment_shader_data (overlay) and fragment_shader2_data (swizzle), each
# with <name>_len; Corvane_Shaders.h declares them.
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
  ${_overlay_dir}/keying.glsl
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

add_library(corvane_shaders OBJECT
  ${_corvane_shader_out}/vertex_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader_data.cpp
  ${_corvane_shader_out}/fragment_shader2_data.cpp)
target_include_directories(corvane_shaders PUBLIC ${CORVANE_SHADER_DIR})

# Each program text must compile on its own: vertex.glsl as a vertex stage,
# the others as fragment stages; the overlay's pieces as the joined text.
if(CORVANE_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
  find_program(GLSLANG_VALIDATOR glslangValidator)
  if(GLSLANG_VALIDATOR)
    add_test(NAME glsl_vertex COMMAND ${GLSLANG_VALIDATOR} -S vert ${CORVANE_SHADER_DIR}/vertex.glsl)
    add_test(NAME glsl_swizzle COMMAND ${GLSLANG_VALIDATOR} -S frag ${CORVANE_SHADER_DIR}/swizzle.glsl)
    add_test(NAME glsl_overlay COMMAND ${GLSLANG_VALIDATOR} -S frag ${CORVANE_OVERLAY_TEXT})
    # The same text made for one frame (OverlayVariants.cpp): every switch a
    # constant, the tree from the CPU, drawing only near the lines.
    set(_frame -DFRAME_CONSTANTS -DFRAME_SHOW_MASK=0 -DFRAME_ALPHA_LAYER=0 -DFRAME_BOX_ENABLED=1
        -DFRAME_BOX_ENABLE_GAP=1 -DFRAME_TEXT_ENABLED=1 -DFRAME_MARKER_TYPE=1 -DFRAME_MARKER_ENABLED=1
        -DFRAME_LINES_ENABLED=1 -DFRAME_CONNECTION_TYPE=3 -DFRAME_DASHES_ENABLED=1 -DFRAME_ARROWS_ENABLED=1
        -DFRAME_ARROWS_FILLED=0 -DFRAME_ANY_BOX=true -DFRAME_ANY_PAIR=true -DFRAME_FILL_SHOWN=true
        -DFRAME_NEAR_ONLY=1)
    add_test(NAME glsl_overlay_for_a_frame COMMAND ${GLSLANG_VALIDATOR} -l -S frag ${_frame} ${CORVANE_OVERLAY_TEXT})
  endif()
endif()
