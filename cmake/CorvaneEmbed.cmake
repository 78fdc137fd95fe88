# corvane_embed(<output.cpp> <symbol> <input file>)
# Writes a C++ source defining
#   extern const unsigned char <symbol>[];      the file's bytes, no terminating zero
#   extern const unsigned int  <symbol>_len;    their count
# and regenerates it whenever the input changes.
set(_CORVANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CorvaneEmbedScript.cmake)

function(corvane_embed output symbol input)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${_CORVANE_EMBED_SCRIPT}
    DEPENDS ${input} ${_CORVANE_EMBED_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
endfunction()
