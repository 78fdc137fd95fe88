# The Windows cross build needs programs that run on the build machine: the
# property-list generator (and, for the tests, the Linux build of the plug-in
# with the frame renderer, whose output the Windows build is compared with).
# They come from a native build of this same source tree in <build>/native.
include_guard(GLOBAL)
include(ExternalProject)

set(CORVANE_NATIVE_DIR ${CMAKE_BINARY_DIR}/native CACHE INTERNAL "Native helper build")
set(CORVANE_NATIVE_JOBS 4 CACHE STRING "Parallel jobs of the native helper build")
set(_corvane_native_targets --target pipl_gen)
set(_corvane_native_tests OFF)
if(CORVANE_BUILD_TESTS)
  set(_corvane_native_tests ON)
  list(APPEND _corvane_native_targets Corvane corvane_render_frames)
endif()

ExternalProject_Add(corvane_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CORVANE_NATIVE_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DCORVANE_PLATFORM=linux
             -DCORVANE_BUILD_TESTS=${_corvane_native_tests}
             -DCORVANE_BUILD_BENCH=OFF
             -DCORVANE_WERROR=${CORVANE_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${_corvane_native_targets}
                --parallel ${CORVANE_NATIVE_JOBS}
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${CORVANE_NATIVE_DIR}/tools/pipl_gen)

set(CORVANE_NATIVE_PIPL_GEN ${CORVANE_NATIVE_DIR}/tools/pipl_gen CACHE INTERNAL "")
set(CORVANE_NATIVE_PLUGIN ${CORVANE_NATIVE_DIR}/bin/Corvane.so CACHE INTERNAL "")
