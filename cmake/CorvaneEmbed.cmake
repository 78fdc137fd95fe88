# corvane_embed(<output.cpp> <symbol> <input file>)
# Writes a C++ source defining
#   extern const unsigned char <symbol>[];      the file's bytes, no terminating zero
#   extern const unsigned int  <symbol>_len;    their count
# and regenerates it whenever the input changes.
set(_CORVANE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CorvaneEmbedScript.cmake)
set(_CORVANE_JOIN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CorvaneJoinScript.cmake)

function(corvane_embed output symbol input)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${_CORVANE_EMBED_SCRIPT}
    DEPENDS ${input} ${_CORVANE_EMBED_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
endfunction()

# corvane_join(<output> <input>...)
# Writes the inputs, in the order given, one after another into <output>, and
# rewrites it whenever one of them changes.
function(corvane_join output)
  # Separated by "|" so that the list reaches the script as one argument.
  string(REPLACE ";" "|" _inputs "${ARGN}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DINPUTS=${_inputs}" -DOUTPUT=${output} -P ${_CORVANE_JOIN_SCRIPT}
    DEPENDS ${ARGN} ${_CORVANE_JOIN_SCRIPT}
    COMMENT "Joining ${output}"
    VERBATIM)
endfunction()
