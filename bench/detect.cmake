add_executable(bench_detect ${CMAKE_CURRENT_LIST_DIR}/bench_detect.cpp)
target_link_libraries(bench_detect PRIVATE corvane_detect benchmark::benchmark)
