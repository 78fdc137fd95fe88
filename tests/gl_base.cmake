# Tests of the OpenGL layer over the Linux (EGL) context layer, on llvmpipe.
if(NOT TARGET GL_base_linux)
  return()
endif()

add_library(gl_base_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/gl_base_support.cpp)
target_link_libraries(gl_base_test_support PUBLIC GL_base_linux GTest::gtest)

function(corvane_gl_base_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE gl_base_test_support)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Corvane/shaders)
  add_test(NAME ${name} COMMAND ${name})
  # Mesa's own reports are outside this code; see the suppression files.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "TSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan.supp;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
endfunction()

corvane_gl_base_test(gl_base_tests
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_report_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_context_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_frame_resources_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_shader_build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_render_target_test.cpp
  $<TARGET_OBJECTS:corvane_shaders>)

# Links its own program texts instead of the embedded ones.
corvane_gl_base_test(gl_base_broken_program_tests ${CMAKE_CURRENT_LIST_DIR}/gl_base_broken_program_test.cpp)

corvane_gl_base_test(gl_base_thread_tests
  ${CMAKE_CURRENT_LIST_DIR}/gl_base_threads_test.cpp
  $<TARGET_OBJECTS:corvane_shaders>)
