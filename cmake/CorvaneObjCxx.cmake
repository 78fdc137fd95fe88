# Objective-C++ sources (.mm) built by the C++ compiler, so any directory can
# mix them into C++ targets: GCC (gobjc++) or clang on Linux, clang on a Mac.
# Source properties are per directory: call this where the target is made.
function(corvane_objcxx_sources)
  set(options -x objective-c++)
  if(NOT APPLE)
    # GNUstep Base is built for the GNU runtime.
    list(APPEND options -fobjc-exceptions -fconstant-string-class=NSConstantString)
  endif()
  set_source_files_properties(${ARGN} PROPERTIES LANGUAGE CXX COMPILE_OPTIONS "${options}")
endfunction()

# Compile definitions, header path and libraries of GNUstep Base (Foundation)
# for targets with Objective-C++ sources on Linux; the compiler finds its own
# Objective-C runtime (libobjc).
function(corvane_gnustep_target)
  if(TARGET corvane_gnustep)
    return()
  endif()
  find_program(CORVANE_GNUSTEP_CONFIG gnustep-config REQUIRED)
  execute_process(COMMAND ${CORVANE_GNUSTEP_CONFIG} --variable=GNUSTEP_SYSTEM_HEADERS
                  OUTPUT_VARIABLE headers OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_library(CORVANE_GNUSTEP_BASE gnustep-base REQUIRED)
  add_library(corvane_gnustep INTERFACE IMPORTED GLOBAL)
  target_compile_definitions(corvane_gnustep INTERFACE
    GNUSTEP GNUSTEP_BASE_LIBRARY=1 GNU_RUNTIME=1 _NATIVE_OBJC_EXCEPTIONS)
  target_include_directories(corvane_gnustep SYSTEM INTERFACE ${headers})
  target_link_libraries(corvane_gnustep INTERFACE ${CORVANE_GNUSTEP_BASE} objc)
endfunction()
