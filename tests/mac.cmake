# Tests of the macOS context layer over the stand-in AppKit/CGL (Linux only).
if(TARGET appkit_standin)
  include(${PROJECT_SOURCE_DIR}/GL_base/macos/sources.cmake)

  # The GL_base variant for macos_standin. Until the portable binding slots are
  # on this branch, a temporary stand-in of them is built in.
  if(TARGET GL_base_macos_standin)
    set(mac_gl_base GL_base_macos_standin)
  elseif(EXISTS ${PROJECT_SOURCE_DIR}/GL_base/BindingSlots.h)
    message(WARNING "mac_tests need the GL_base_macos_standin target; tests/mac_pending_portable is obsolete")
  else()
    set(mac_gl_base mac_test_gl_base)
    aesdk_opengl_add_macos_library(mac_test_gl_base
      ${CMAKE_CURRENT_LIST_DIR}/mac_pending_portable/PendingPortable.cpp)
    target_include_directories(mac_test_gl_base PUBLIC ${CMAKE_CURRENT_LIST_DIR}/mac_pending_portable)
  endif()

endif()

if(TARGET appkit_standin AND mac_gl_base)
  set(mac_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/mac_test_support.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_context_test.mm
    ${CMAKE_CURRENT_LIST_DIR}/mac_guard_test.mm)
  corvane_objcxx_sources(${mac_test_sources})
  add_executable(mac_tests ${mac_test_sources} ${CMAKE_CURRENT_LIST_DIR}/mac_error_callback_test.cpp)
  target_link_libraries(mac_tests PRIVATE ${mac_gl_base} GTest::gtest_main)
  gtest_discover_tests(mac_tests)
endif()

# The macOS bundle's property list resource is built by a portable tool, so it
# is checked here too.
add_executable(mac_pipl_tests ${CMAKE_CURRENT_LIST_DIR}/mac_pipl_test.cpp
  ${PROJECT_SOURCE_DIR}/cmake/mac_bundle/MacPiPL.cpp)
target_include_directories(mac_pipl_tests PRIVATE ${PROJECT_SOURCE_DIR}/cmake/mac_bundle)
target_link_libraries(mac_pipl_tests PRIVATE GTest::gtest_main)
gtest_discover_tests(mac_pipl_tests)
