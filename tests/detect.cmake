# Region detection and the digit atlas.
add_executable(detect_tests
  ${CMAKE_CURRENT_LIST_DIR}/detect_flood_fill_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/detect_model_test.cpp)
target_link_libraries(detect_tests PRIVATE corvane_detect corvane_overlay_model GTest::gtest_main)
gtest_discover_tests(detect_tests)

add_executable(atlas_tests ${CMAKE_CURRENT_LIST_DIR}/atlas_contract_test.cpp)
target_link_libraries(atlas_tests PRIVATE corvane_atlas corvane_stb_image GTest::gtest_main)
target_compile_definitions(atlas_tests PRIVATE
  CORVANE_ATLAS_PNG_FILE="${PROJECT_SOURCE_DIR}/Corvane/resources/arial_digit_atlas.png")
gtest_discover_tests(atlas_tests)

# The OpenGL parts, on a render context of the plug-in's own context layer.
if(TARGET GL_base_linux)
  add_executable(detect_gl_tests ${CMAKE_CURRENT_LIST_DIR}/detect_gl_test.cpp $<TARGET_OBJECTS:corvane_shaders>)
  target_link_libraries(detect_gl_tests PRIVATE corvane_detect_gl GL_base_linux GTest::gtest_main)
  target_include_directories(detect_gl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  gtest_discover_tests(detect_gl_tests PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}")

  # The atlas image replaced by bytes that do not decode.
  add_executable(detect_gl_broken_atlas_tests ${CMAKE_CURRENT_LIST_DIR}/detect_gl_broken_atlas_test.cpp
    ${PROJECT_SOURCE_DIR}/Corvane/Transfer_Atlas.cpp $<TARGET_OBJECTS:corvane_shaders>)
  target_include_directories(detect_gl_broken_atlas_tests PRIVATE ${PROJECT_SOURCE_DIR}/Corvane)
  target_link_libraries(detect_gl_broken_atlas_tests PRIVATE corvane_stb_image GL_base_linux GTest::gtest_main)
  gtest_discover_tests(detect_gl_broken_atlas_tests PROPERTIES ENVIRONMENT "${CORVANE_SANITIZER_ENV}")
endif()
