# kit_add_windows_installer(<plug-in target> PRODUCT <name> VENDOR <maker> VERSION <x.y.z>)
#
# For a plug-in made by kit_add_plugin in a Windows build: an NSIS installer,
# OUTPUT_DIR/NAME-VERSION-setup.exe beside the plug-in's files, built with the plug-in
# (cmake/KitInstaller.nsi.in says what it installs). The target gets the property
# KIT_INSTALLER_FILE.
include_guard(GLOBAL)
set(KIT_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "The framework's CMake files")

function(kit_add_windows_installer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRODUCT;VENDOR;VERSION" "")
  foreach(required PRODUCT VENDOR VERSION)
    if(NOT arg_${required})
      message(FATAL_ERROR "kit_add_windows_installer(${target}): ${required} is missing")
    endif()
  endforeach()
  find_program(KIT_MAKENSIS makensis)
  if(NOT KIT_MAKENSIS)
    message(FATAL_ERROR "makensis not found (Debian package nsis): run scripts/setup.sh")
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  get_target_property(clap_file ${target} KIT_CLAP_FILE)
  get_filename_component(out_dir "${clap_file}" DIRECTORY)
  set(installer "${out_dir}/${name}-${arg_VERSION}-setup.exe")

  set(KIT_NSIS_NAME "${name}")
  set(KIT_NSIS_PRODUCT "${arg_PRODUCT}")
  set(KIT_NSIS_VENDOR "${arg_VENDOR}")
  set(KIT_NSIS_VERSION "${arg_VERSION}")
  set(KIT_NSIS_VERSION_QUAD "${arg_VERSION}.0")
  set(KIT_NSIS_OUTPUT "${installer}")
  set(KIT_NSIS_DLL "$<TARGET_FILE:${target}>")
  set(KIT_NSIS_CLAP "${clap_file}")
  # The bundle's moduleinfo.json goes with it where the build wrote one (a build with Wine).
  get_target_property(moduleinfo ${target} KIT_MODULEINFO_FILE)
  set(KIT_NSIS_INSTALL_RESOURCES "")
  set(KIT_NSIS_DELETE_RESOURCES "")
  if(moduleinfo)
    set(KIT_NSIS_INSTALL_RESOURCES
      "SetOutPath \"\${BUNDLE}\\Contents\\Resources\"\n  File \"/oname=moduleinfo.json\" \"${moduleinfo}\"")
    set(KIT_NSIS_DELETE_RESOURCES
      "Delete \"\${BUNDLE}\\Contents\\Resources\\moduleinfo.json\"\n  RMDir \"\${BUNDLE}\\Contents\\Resources\"")
  endif()
  # Add/Remove Programs shows this; the two copies of a DLL of a few megabytes.
  set(KIT_NSIS_SIZE_KB 6000)
  configure_file("${KIT_CMAKE_DIR}/KitInstaller.nsi.in" "${CMAKE_CURRENT_BINARY_DIR}/${name}-installer.nsi.in" @ONLY)
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}-installer.nsi"
    INPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}-installer.nsi.in")

  add_custom_command(OUTPUT "${installer}"
    COMMAND "${KIT_MAKENSIS}" -V2 -NOCD "${CMAKE_CURRENT_BINARY_DIR}/${name}-installer.nsi"
    DEPENDS ${target} "${CMAKE_CURRENT_BINARY_DIR}/${name}-installer.nsi"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Making the installer ${name}-${arg_VERSION}-setup.exe")
  add_custom_target(${target}_installer ALL DEPENDS "${installer}")
  set_target_properties(${target} PROPERTIES KIT_INSTALLER_FILE "${installer}")
endfunction()
