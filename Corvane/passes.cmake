# The sources of the passes, compiled into every target that draws them (the
# plug-in, and the tests and benchmarks that drive the passes directly): the
# render data they use is laid out by the target's own platform layer.
set(CORVANE_PASS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MaskPass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Passes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayUniforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayVariants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpanningTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerRects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Reach.cpp)
