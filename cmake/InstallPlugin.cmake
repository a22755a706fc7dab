# Run by `cmake --install`: puts the plug-in where hosts look for it, and the renderer beside.
# A prefix that is a home folder (HOME while installing, or the default prefix: HOME while the
# build was configured) gets the per-user folders ~/.clap, ~/.vst3 and ~/.local/bin; any other
# prefix gets PREFIX/lib/clap, PREFIX/lib/vst3 and PREFIX/bin. DESTDIR is honoured. Set by the
# caller: KIT_CLAP_FILE, KIT_VST3_BUNDLE, KIT_RENDER_TOOL, KIT_USER_HOME (may be empty).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(per_user FALSE)
foreach(home IN ITEMS "$ENV{HOME}" "${KIT_USER_HOME}")
  if(NOT home STREQUAL "")
    get_filename_component(home "${home}" ABSOLUTE)
    if(prefix STREQUAL home)
      set(per_user TRUE)
    endif()
  endif()
endforeach()
if(per_user)
  set(clap_dir "${prefix}/.clap")
  set(vst3_dir "${prefix}/.vst3")
  set(bin_dir "${prefix}/.local/bin")
else()
  set(clap_dir "${prefix}/lib/clap")
  set(vst3_dir "${prefix}/lib/vst3")
  set(bin_dir "${prefix}/bin")
endif()

file(INSTALL "${KIT_CLAP_FILE}" DESTINATION "${clap_dir}" USE_SOURCE_PERMISSIONS)
# The VST3 bundle, once the build makes one.
if(EXISTS "${KIT_VST3_BUNDLE}")
  file(INSTALL "${KIT_VST3_BUNDLE}" DESTINATION "${vst3_dir}" USE_SOURCE_PERMISSIONS)
endif()
file(INSTALL "${KIT_RENDER_TOOL}" DESTINATION "${bin_dir}" USE_SOURCE_PERMISSIONS)
