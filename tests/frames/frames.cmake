# The fixed frame set and the program that writes it out, for comparing the
# Windows build's pixels with this build's.
add_library(corvane_frame_set STATIC ${CMAKE_CURRENT_LIST_DIR}/FrameSet.cpp)
target_include_directories(corvane_frame_set PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Corvane)
target_link_libraries(corvane_frame_set PUBLIC corvane_test_host)

add_executable(corvane_render_frames ${CMAKE_CURRENT_LIST_DIR}/render_frames.cpp)
target_link_libraries(corvane_render_frames PRIVATE corvane_frame_set)
set_target_properties(corvane_render_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVANE_OUTPUT_DIR})
