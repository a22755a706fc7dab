# Tests of the Windows cross-build. The checks of the built files run on the build machine;
# the test programs are Windows programs, run under Wine (tests/windows/wine-run.sh).

# One DLL serves both formats; its CLAP copy is the same file, and it needs no DLL that
# Windows does not have.
add_test(NAME ExportedSymbols.ClapAndVst3EntriesOnly
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check-exports.sh" "$<TARGET_FILE:snapter_clap>"
    clap_entry GetPluginFactory InitDll ExitDll)
add_test(NAME ExportedSymbols.ClapFileIsTheVst3File
  COMMAND "${CMAKE_COMMAND}" -E compare_files "$<TARGET_FILE:snapter_clap>"
    "$<TARGET_PROPERTY:snapter_clap,KIT_CLAP_FILE>")
add_test(NAME Imports.OnlySystemDlls
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check-system-dlls.sh" "$<TARGET_FILE:snapter_clap>")
