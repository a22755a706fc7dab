# kit_install_program(<executable target>): installs a program beside the plug-ins, into
# ~/.local/bin for a per-user install and PREFIX/bin otherwise (cmake/KitInstallDirs.cmake).
include_guard(GLOBAL)
set(KIT_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "The framework's CMake files")

function(kit_install_program target)
  install(CODE "
    set(KIT_USER_HOME \"${KIT_USER_HOME}\")
    include(\"${KIT_CMAKE_DIR}/KitInstallDirs.cmake\")
    file(INSTALL \"$<TARGET_FILE:${target}>\" DESTINATION \"\${kit_bin_dir}\" USE_SOURCE_PERMISSIONS)
  ")
endfunction()
