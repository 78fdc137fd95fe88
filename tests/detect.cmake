# Region detection and the digit atlas.
add_executable(detect_tests
  ${CMAKE_CURRENT_LIST_DIR}/detect_flood_fill_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detect_model_test.cpp)
target_link_libraries(detect_tests PRIVATE corvane_detect GTest::gtest_main)
gtest_discover_tests(detect_tests)

add_executable(atlas_tests ${CMAKE_CURRENT_LIST_DIR}/atlas_contract_test.cpp)
target_link_libraries(atlas_tests PRIVATE corvane_atlas corvane_stb_image GTest::gtest_main)
target_compile_definitions(atlas_tests PRIVATE
  CORVANE_ATLAS_PNG_FILE="${PROJECT_SOURCE_DIR}/Corvane/resources/arial_digit_atlas.png")
gtest_discover_tests(atlas_tests)

# The OpenGL parts, on a headless EGL context of their own.
find_package(OpenGL COMPONENTS EGL)
if(TARGET OpenGL::EGL)
  add_executable(detect_gl_tests ${CMAKE_CURRENT_LIST_DIR}/detect_gl_test.cpp)
  target_link_libraries(detect_gl_tests PRIVATE corvane_detect_gl OpenGL::EGL GTest::gtest_main)
  gtest_discover_tests(detect_gl_tests)
endif()
