# The frame pipeline: whole frames through the test host on llvmpipe.
if(NOT TARGET GL_base_linux OR NOT TARGET corvane_test_host)
  return()
endif()

find_library(CORVANE_PIPELINE_EGL EGL REQUIRED)
include(${PROJECT_SOURCE_DIR}/Corvane/passes.cmake)

# The built plug-in, driven as the host drives it.
add_executable(pipeline_tests
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_transfer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_failure_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_threads_test.cpp)
target_include_directories(pipeline_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(pipeline_tests PRIVATE corvane_test_host ${CORVANE_PIPELINE_EGL} GTest::gtest_main)
target_compile_definitions(pipeline_tests PRIVATE CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>")
add_dependencies(pipeline_tests Corvane)
# One process a test: each loads the plug-in afresh.
gtest_discover_tests(pipeline_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "pipeline." PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}")

# Hundreds of live render contexts, gigabytes under the sanitizers: each of
# these runs with no other test beside it.
add_executable(pipeline_many_threads_tests ${CMAKE_CURRENT_LIST_DIR}/pipeline_many_threads_test.cpp)
target_include_directories(pipeline_many_threads_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(pipeline_many_threads_tests PRIVATE corvane_test_host GTest::gtest_main)
target_compile_definitions(pipeline_many_threads_tests PRIVATE CORVANE_PLUGIN_PATH="$<TARGET_FILE:Corvane>")
add_dependencies(pipeline_many_threads_tests Corvane)
gtest_discover_tests(pipeline_many_threads_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "pipeline."
  PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}" RUN_SERIAL TRUE)

# The effect's source compiled in, to watch its registry and transfer from inside.
add_executable(pipeline_internal_tests
  ${CMAKE_CURRENT_LIST_DIR}/pipeline_internal_test.cpp
  ${PROJECT_SOURCE_DIR}/Corvane/Corvane_Params.cpp
  ${PROJECT_SOURCE_DIR}/Corvane/Corvane_Strings.cpp
  ${CORVANE_PASS_SOURCES}
  ${PROJECT_SOURCE_DIR}/Corvane/RenderValues.cpp
  ${PROJECT_SOURCE_DIR}/Corvane/Transfer.cpp
  $<TARGET_OBJECTS:corvane_shaders>)
target_include_directories(pipeline_internal_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane
  ${PROJECT_SOURCE_DIR}/Corvane/shaders)
target_link_libraries(pipeline_internal_tests PRIVATE
  GL_base_linux corvane_detect_gl corvane_test_host GTest::gtest_main)
gtest_discover_tests(pipeline_internal_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "pipeline_internal." PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}")
