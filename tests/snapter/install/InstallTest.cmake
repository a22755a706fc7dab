# Installs this build tree into scratch folders, as the README tells users to, and checks that
# every file lands where hosts look and that the installed renderer finds the installed plug-in.
# Run with -DBUILD_DIR= -DWORK_DIR= -DCLAP_FILE= -DRENDER_TOOL= -DVST3_BUNDLE= -DDEFAULT_PREFIX=
# -DUSER_HOME= (empty when the build was configured with a prefix of its own).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")

function(install_tree what)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${ARGN}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: cmake --install failed (${status}):\n${out}")
  endif()
endfunction()

function(expect_copy what installed built)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${installed}" "${built}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${what}: ${installed} is missing or differs from ${built}")
  endif()
endfunction()

# Every file of one layout: the plug-in, the VST3 bundle once the build makes one, the renderer.
function(expect_layout what clap_dir vst3_dir bin_dir)
  expect_copy("${what}" "${clap_dir}/quorvik-snapter.clap" "${CLAP_FILE}")
  if(EXISTS "${VST3_BUNDLE}")
    file(GLOB_RECURSE bundled RELATIVE "${VST3_BUNDLE}" "${VST3_BUNDLE}/*")
    foreach(f IN LISTS bundled)
      expect_copy("${what}" "${vst3_dir}/quorvik-snapter.vst3/${f}" "${VST3_BUNDLE}/${f}")
    endforeach()
  endif()
  expect_copy("${what}" "${bin_dir}/snapter-render" "${RENDER_TOOL}")
endfunction()

function(expect_render_finds_plugin what program home)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" "KIT_PRESETS=${WORK_DIR}/presets"
                          "${program}" --list-presets
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "Rim Bite")
    message(FATAL_ERROR "${what}: ${program} --list-presets gave ${status}: ${err}")
  endif()
endfunction()

# For everyone: sudo cmake --install build --prefix /usr
set(system "${WORK_DIR}/system")
install_tree("system-wide" "DESTDIR=${system}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr)
expect_layout("system-wide" "${system}/usr/lib/clap" "${system}/usr/lib/vst3" "${system}/usr/bin")
if(EXISTS "${system}/usr/.clap")
  message(FATAL_ERROR "system-wide: a per-user folder was made under the prefix")
endif()
expect_render_finds_plugin("system-wide" "${system}/usr/bin/snapter-render" "${WORK_DIR}/nobody")

# For one user: cmake --install build --prefix ~
set(home "${WORK_DIR}/home")
install_tree("per user" "HOME=${home}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${home}")
expect_layout("per user" "${home}/.clap" "${home}/.vst3" "${home}/.local/bin")
expect_render_finds_plugin("per user" "${home}/.local/bin/snapter-render" "${home}")

# Without a prefix: for the user who configured the build, whoever's HOME is set now.
if(NOT USER_HOME STREQUAL "")
  set(stage "${WORK_DIR}/default")
  install_tree("default prefix" "DESTDIR=${stage}" "HOME=${WORK_DIR}/nobody" "${CMAKE_COMMAND}" --install "${BUILD_DIR}")
  expect_layout("default prefix" "${stage}${DEFAULT_PREFIX}/.clap" "${stage}${DEFAULT_PREFIX}/.vst3"
                "${stage}${DEFAULT_PREFIX}/.local/bin")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
