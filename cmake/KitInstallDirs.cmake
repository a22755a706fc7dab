# Included by `cmake --install` (through the install rules of kit_add_plugin and
# kit_install_program): chooses where plug-ins and programs go. A prefix that is a home folder
# (HOME while installing, or KIT_USER_HOME: HOME while the build was configured with the default
# prefix) gets the per-user folders ~/.clap, ~/.vst3 and ~/.local/bin, where hosts and shells look
# without root; any other prefix gets PREFIX/lib/clap, PREFIX/lib/vst3 and PREFIX/bin. Sets
# kit_clap_dir, kit_vst3_dir and kit_bin_dir; DESTDIR is honoured by file(INSTALL).
get_filename_component(kit_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(kit_per_user FALSE)
foreach(kit_home IN ITEMS "$ENV{HOME}" "${KIT_USER_HOME}")
  if(NOT kit_home STREQUAL "")
    get_filename_component(kit_home "${kit_home}" ABSOLUTE)
    if(kit_prefix STREQUAL kit_home)
      set(kit_per_user TRUE)
    endif()
  endif()
endforeach()
if(kit_per_user)
  set(kit_clap_dir "${kit_prefix}/.clap")
  set(kit_vst3_dir "${kit_prefix}/.vst3")
  set(kit_bin_dir "${kit_prefix}/.local/bin")
else()
  set(kit_clap_dir "${kit_prefix}/lib/clap")
  set(kit_vst3_dir "${kit_prefix}/lib/vst3")
  set(kit_bin_dir "${kit_prefix}/bin")
endif()
