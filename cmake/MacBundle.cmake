# The macOS deliverable Corvane.plugin, a bundle:
#   Contents/Info.plist             bundle description (eFKT, FXTC)
#   Contents/PkgInfo                "eFKTFXTC"
#   Contents/MacOS/Corvane          the module with PluginDataEntryFunction2 and EffectMain
#   Contents/Resources/Corvane.rsrc the property list resource (PiPL 16000, macOS x86-64
#                                   entry point naming "EffectMain")
# corvane_mac_bundle(<module target>) turns a MODULE library into that bundle.
# Only for a Mac build; the property list tool is built and run on the build machine.
set(CORVANE_MAC_BUNDLE_DIR ${CMAKE_CURRENT_LIST_DIR}/mac_bundle)
set(CORVANE_PIPL_HEADER ${CMAKE_CURRENT_LIST_DIR}/../Corvane/resources/Corvane_PiPL.h)

# corvane_pipl_version(<out var>): "major.minor.bug" as the header that the
# announcement and the property list read gives it.
function(corvane_pipl_version out)
  set(parts "")
  foreach(part Major Minor Bug)
    file(STRINGS ${CORVANE_PIPL_HEADER} line REGEX "constexpr A_long k${part}Version = [0-9]+;")
    if(NOT line MATCHES "= ([0-9]+)")
      message(FATAL_ERROR "corvane_pipl_version: no k${part}Version in ${CORVANE_PIPL_HEADER}")
    endif()
    list(APPEND parts ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN parts "." version)
  set(${out} ${version} PARENT_SCOPE)
endfunction()

function(corvane_mac_bundle target)
  if(NOT APPLE)
    message(FATAL_ERROR "corvane_mac_bundle: Corvane.plugin is built on a Mac only")
  endif()

  if(NOT TARGET corvane_make_mac_pipl)
    add_executable(corvane_make_mac_pipl
      ${CORVANE_MAC_BUNDLE_DIR}/MakeMacPiPL.cpp ${CORVANE_MAC_BUNDLE_DIR}/MacPiPL.cpp)
    # Every value comes from the header the announcement reads.
    target_include_directories(corvane_make_mac_pipl PRIVATE ${PROJECT_SOURCE_DIR}/Corvane/resources)
    target_link_libraries(corvane_make_mac_pipl PRIVATE host_interface)
  endif()
  set(rsrc ${CMAKE_CURRENT_BINARY_DIR}/Corvane.rsrc)
  add_custom_command(OUTPUT ${rsrc}
    COMMAND corvane_make_mac_pipl ${rsrc}
    DEPENDS corvane_make_mac_pipl
    COMMENT "Property list resource Corvane.rsrc")
  corvane_pipl_version(version)
  set(pkginfo ${CMAKE_CURRENT_BINARY_DIR}/PkgInfo)
  file(WRITE ${pkginfo} "eFKTFXTC")

  target_sources(${target} PRIVATE ${rsrc} ${pkginfo})
  set_source_files_properties(${rsrc} PROPERTIES GENERATED TRUE MACOSX_PACKAGE_LOCATION Resources)
  set_source_files_properties(${pkginfo} PROPERTIES MACOSX_PACKAGE_LOCATION .)

  set_target_properties(${target} PROPERTIES
    BUNDLE TRUE
    BUNDLE_EXTENSION plugin
    OUTPUT_NAME Corvane
    MACOSX_BUNDLE_INFO_PLIST ${CORVANE_MAC_BUNDLE_DIR}/Info.plist.in
    MACOSX_BUNDLE_EXECUTABLE_NAME Corvane
    MACOSX_BUNDLE_BUNDLE_NAME Corvane
    MACOSX_BUNDLE_GUI_IDENTIFIER com.mirvak.corvane
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${version}
    MACOSX_BUNDLE_BUNDLE_VERSION ${version}
    OSX_ARCHITECTURES x86_64)
  # Only the two entry points leave the module.
  target_link_options(${target} PRIVATE
    -Wl,-exported_symbol,_PluginDataEntryFunction2 -Wl,-exported_symbol,_EffectMain)
endfunction()
