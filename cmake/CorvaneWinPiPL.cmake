# corvane_add_win_pipl(<plugin target>)
# Gives the Windows plug-in its property list as resource PIPL 16000 (US
# English), written by pipl_gen from the same values the code announces.
include_guard(GLOBAL)
include(CorvaneNativeTools)

function(corvane_add_win_pipl target)
  set(_dir ${CMAKE_BINARY_DIR}/pipl)
  set(_pipl ${_dir}/Corvane.pipl)
  set(_rc ${_dir}/Corvane_PiPL.rc)
  file(MAKE_DIRECTORY ${_dir})
  add_custom_command(
    OUTPUT ${_pipl} ${_rc}
    COMMAND ${CORVANE_NATIVE_PIPL_GEN} --binary ${_pipl} --rc ${_rc}
    DEPENDS corvane_native ${CORVANE_NATIVE_PIPL_GEN}
    COMMENT "Writing the property list"
    VERBATIM)
  add_custom_target(${target}_pipl DEPENDS ${_pipl} ${_rc})
  add_dependencies(${target} ${target}_pipl)
  target_sources(${target} PRIVATE ${_rc})
  # windres finds the binary named in the script through its include folders.
  set_source_files_properties(${_rc} PROPERTIES
    INCLUDE_DIRECTORIES ${_dir}
    OBJECT_DEPENDS ${_pipl})
endfunction()
