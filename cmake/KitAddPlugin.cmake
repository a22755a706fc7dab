# kit_add_plugin(<module target> NAME <file name> VERSION <x.y.z> VENDOR <maker> PRODUCT <name>
#                DESCRIPTION <text> [OUTPUT_DIR <folder>] [NO_INSTALL] [WINDOWS_INSTALLER])
#
# Makes a plug-in's files from a MODULE target that holds its clap_entry and the VST3 entry
# points (kit_vst3_exports): one library that serves both formats.
#   OUTPUT_DIR/NAME.vst3/Contents/x86_64-linux/NAME.so   (Windows: Contents/x86_64-win/NAME.vst3)
#   OUTPUT_DIR/NAME.vst3/Contents/Resources/moduleinfo.json   where the build can run the module
#   OUTPUT_DIR/NAME.clap                                  a copy of the bundle's library
# It exports only the entry points (a version script; on Windows a definition file), gives the
# Windows DLL a version resource from VERSION, VENDOR, PRODUCT and DESCRIPTION, and, on Linux and
# unless NO_INSTALL, adds the install rules (cmake/KitInstallDirs.cmake chooses the folders);
# with WINDOWS_INSTALLER a Windows build also makes the installer (cmake/KitWindowsInstaller.cmake).
# Every file is written below OUTPUT_DIR (default: the build folder's out/) and the current
# binary folder, never elsewhere. The target gets the properties KIT_CLAP_FILE, KIT_VST3_BUNDLE,
# KIT_VENDOR, KIT_PRODUCT and KIT_VERSION and, where one is written, KIT_MODULEINFO_FILE.
include_guard(GLOBAL)
set(KIT_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "The framework's CMake files")
include("${KIT_CMAKE_DIR}/KitWindowsInstaller.cmake")

function(kit_add_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL;WINDOWS_INSTALLER" "NAME;VERSION;VENDOR;PRODUCT;DESCRIPTION;OUTPUT_DIR" "")
  foreach(required NAME VERSION VENDOR PRODUCT DESCRIPTION)
    if(NOT arg_${required})
      message(FATAL_ERROR "kit_add_plugin(${target}): ${required} is missing")
    endif()
  endforeach()
  if(NOT arg_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "kit_add_plugin(${target}): VERSION ${arg_VERSION} is not MAJOR.MINOR.PATCH")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(patch ${CMAKE_MATCH_3})
  if(NOT arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR "${CMAKE_BINARY_DIR}/out")
  endif()
  set(name "${arg_NAME}")
  set(bundle "${arg_OUTPUT_DIR}/${name}.vst3")
  set(clap_file "${arg_OUTPUT_DIR}/${name}.clap")

  # Build folders from before the bundle layout hold a single file of the bundle's name.
  if(EXISTS "${bundle}" AND NOT IS_DIRECTORY "${bundle}")
    file(REMOVE "${bundle}")
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${name}" PREFIX "")
  if(WIN32)
    # The VST3 bundle layout hosts and the SDK's validator expect; a single .vst3 file is the
    # old layout that they only tolerate.
    set_target_properties(${target} PROPERTIES SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/x86_64-win")
    target_sources(${target} PRIVATE "${KIT_CMAKE_DIR}/module-exports.def")
    target_link_options(${target} PRIVATE "-Wl,--exclude-libs,ALL" "-Wl,--no-undefined")
    # Explorer's file properties and hosts read the maker and version from this resource.
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${name}-version.rc")
    set(KIT_RC_VERSION_COMMAS "${major},${minor},${patch},0")
    set(KIT_RC_VERSION "${arg_VERSION}")
    set(KIT_RC_VENDOR "${arg_VENDOR}")
    set(KIT_RC_PRODUCT "${arg_PRODUCT}")
    set(KIT_RC_DESCRIPTION "${arg_DESCRIPTION}")
    set(KIT_RC_FILE_NAME "${name}.vst3")
    set(KIT_RC_INTERNAL_NAME "${name}")
    configure_file("${KIT_CMAKE_DIR}/KitVersionInfo.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so"
      LIBRARY_OUTPUT_DIRECTORY "${bundle}/Contents/x86_64-linux"
      LINK_DEPENDS "${KIT_CMAKE_DIR}/module-exports.map")
    target_link_options(${target} PRIVATE "-Wl,--version-script=${KIT_CMAKE_DIR}/module-exports.map"
      "-Wl,--exclude-libs,ALL")
    # The sanitizer runtime comes from the host program, so its symbols stay undefined here.
    if(NOT KIT_SANITIZE)
      target_link_options(${target} PRIVATE "-Wl,--no-undefined")
    endif()
  endif()

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${target}>" "${clap_file}"
    COMMENT "Copying the module to ${name}.clap")
  set_target_properties(${target} PROPERTIES KIT_CLAP_FILE "${clap_file}" KIT_VST3_BUNDLE "${bundle}"
    KIT_VENDOR "${arg_VENDOR}" KIT_PRODUCT "${arg_PRODUCT}" KIT_VERSION "${arg_VERSION}")

  # moduleinfo.json is written from the built module's own factory, so only where the build can
  # load what it builds (the tool exists only there).
  if(TARGET kit-vst3-moduleinfo)
    set(moduleinfo "${bundle}/Contents/Resources/moduleinfo.json")
    get_target_property(tool_imported kit-vst3-moduleinfo IMPORTED)
    if(NOT tool_imported)
      add_dependencies(${target} kit-vst3-moduleinfo)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${bundle}/Contents/Resources"
      COMMAND kit-vst3-moduleinfo "$<TARGET_FILE:${target}>" "${name}" "${moduleinfo}"
      COMMENT "Writing ${name}.vst3/Contents/Resources/moduleinfo.json")
    set_target_properties(${target} PROPERTIES KIT_MODULEINFO_FILE "${moduleinfo}")
  endif()

  # Installing is for Linux; Windows users get an installer.
  if(WIN32 AND arg_WINDOWS_INSTALLER)
    kit_add_windows_installer(${target} PRODUCT "${arg_PRODUCT}" VENDOR "${arg_VENDOR}" VERSION "${arg_VERSION}")
  endif()
  if(NOT WIN32 AND NOT arg_NO_INSTALL)
    # Plug-ins are loaded, never run: plain files, as Debian wants shared objects.
    install(CODE "
      set(KIT_USER_HOME \"${KIT_USER_HOME}\")
      include(\"${KIT_CMAKE_DIR}/KitInstallDirs.cmake\")
      file(INSTALL \"${clap_file}\" DESTINATION \"\${kit_clap_dir}\"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
      file(INSTALL \"${bundle}\" DESTINATION \"\${kit_vst3_dir}\"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
           DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                 WORLD_READ WORLD_EXECUTE)
    ")
  endif()
endfunction()
