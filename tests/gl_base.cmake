# Tests of the OpenGL layer over the Linux (EGL) context layer, on llvmpipe.
if(NOT TARGET GL_base_linux)
  return()
endif()

# The same layer with the macOS build's diagnostics (error callback, shader
# build messages) switched on.
corvane_add_gl_base(GL_base_linux_diagnostics linux PRINT_DIAGNOSTICS)

include(${PROJECT_SOURCE_DIR}/Corvane/passes.cmake)

# corvane_gl_base_test(<name> <layer library> <sources>...)
function(corvane_gl_base_test name layer)
  # The effect's quad draw (Passes.cpp) draws the swizzle pass.
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/gl_base_support.cpp ${CORVANE_PASS_SOURCES} ${ARGN})
  target_link_libraries(${name} PRIVATE ${layer} host_interface GTest::gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane
    ${PROJECT_SOURCE_DIR}/Corvane/shaders)
  add_test(NAME ${name} COMMAND ${name})
  # Mesa's own reports are outside this code; see the suppression files.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
endfunction()

corvane_gl_base_test(gl_base_tests GL_base_linux
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_report_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_context_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_frame_resources_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_shader_build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_render_target_test.cpp
  $<TARGET_OBJECTS:corvane_shaders>)

# Links its own program texts instead of the embedded ones.
corvane_gl_base_test(gl_base_broken_program_tests GL_base_linux
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_broken_program_test.cpp)

corvane_gl_base_test(gl_base_diagnostics_tests GL_base_linux_diagnostics
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_diagnostics_test.cpp
  $<TARGET_OBJECTS:corvane_shaders>)

corvane_gl_base_test(gl_base_thread_tests GL_base_linux
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_threads_test.cpp
  $<TARGET_OBJECTS:corvane_shaders>)
