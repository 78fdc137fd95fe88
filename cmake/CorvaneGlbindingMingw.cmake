# glbinding for the Windows cross build: the static library that
# tools/build-glbinding-mingw.sh installs (default: <build>/deps/glbinding).
# Gives the imported target glbinding::glbinding.
if(TARGET glbinding::glbinding)
  return()
endif()
set(CORVANE_GLBINDING_MINGW_DIR ${CMAKE_BINARY_DIR}/deps/glbinding CACHE PATH
    "Install folder of glbinding built for mingw-w64")
if(NOT EXISTS ${CORVANE_GLBINDING_MINGW_DIR}/lib/libglbinding.a)
  message(FATAL_ERROR "No glbinding for mingw in ${CORVANE_GLBINDING_MINGW_DIR}; "
                      "run tools/build-glbinding-mingw.sh ${CORVANE_GLBINDING_MINGW_DIR}")
endif()
find_package(glbinding CONFIG REQUIRED
             PATHS ${CORVANE_GLBINDING_MINGW_DIR}/cmake
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# Seen by every directory of the build, as the system package's target is.
set_target_properties(glbinding::glbinding PROPERTIES IMPORTED_GLOBAL TRUE)
