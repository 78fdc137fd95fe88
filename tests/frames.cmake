include(${CMAKE_CURRENT_LIST_DIR}/frames/frames.cmake)
