# corvane-render's picture files: PNG writing and reading, without the plug-in.
if(NOT TARGET corvane_render_files)
  return()
endif()
add_executable(bench_render_files ${CMAKE_CURRENT_LIST_DIR}/bench_render_files.cpp)
target_link_libraries(bench_render_files PRIVATE corvane_render_files benchmark::benchmark)
