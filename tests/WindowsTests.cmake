# Tests of the Windows cross-build. The checks of the built files run on the build machine;
# the test programs are Windows programs, run under Wine (tests/windows/wine-run.sh).

# One DLL serves both formats, inside the VST3 bundle; its CLAP copy is the same file, it needs
# no DLL that Windows does not have, and it carries a version resource.
add_test(NAME ExportedSymbols.ClapAndVst3EntriesOnly
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check-exports.sh" "$<TARGET_FILE:snapter_clap>"
    clap_entry GetPluginFactory InitDll ExitDll)
add_test(NAME ExportedSymbols.ClapFileIsTheVst3File
  COMMAND "${CMAKE_COMMAND}" -E compare_files "$<TARGET_FILE:snapter_clap>"
    "$<TARGET_PROPERTY:snapter_clap,KIT_CLAP_FILE>")
add_test(NAME Imports.OnlySystemDlls
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check-system-dlls.sh" "$<TARGET_FILE:snapter_clap>")
add_test(NAME Bundle.TheDllIsInsideTheVst3Bundle
  COMMAND "${CMAKE_COMMAND}" -E compare_files "$<TARGET_FILE:snapter_clap>"
    "$<TARGET_PROPERTY:snapter_clap,KIT_VST3_BUNDLE>/Contents/x86_64-win/quorvik-snapter.vst3")
add_test(NAME Resources.TheDllHasAResourceSection
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check-resource-section.sh" "$<TARGET_FILE:snapter_clap>")

# GoogleTest compiled for Windows from the sources Debian's googletest package ships.
set(KIT_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources, for test programs built here")
if(NOT EXISTS "${KIT_GOOGLETEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${KIT_GOOGLETEST_SOURCE_DIR}: run scripts/setup.sh")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${KIT_GOOGLETEST_SOURCE_DIR}/googletest" googletest EXCLUDE_FROM_ALL SYSTEM)

# The test hosts on Windows: CLAP and VST3, with a Win32 parent window for editors.
add_library(kit_testhost STATIC host/TestHost.cpp host/Win32Window.cpp)
target_include_directories(kit_testhost PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(kit_testhost PUBLIC kit_clap_hosting PRIVATE user32 kit_warnings)
add_library(kit_vst3_testhost STATIC host/Vst3Host.cpp)
target_include_directories(kit_vst3_testhost PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(kit_vst3_testhost PUBLIC kit_vst3 PRIVATE user32 kit_warnings)

# Under Wine the build machine's root is the drive Z:.
set(snapter_module "Z:$<TARGET_FILE:snapter_clap>")

include(TestPrograms.cmake)

# The framework's platform layer on Windows and the preset store on its file system.
kit_add_unit_tests(kit_windows_tests LIBRARIES kit_core kit_ui kit_fonts kit_testhost user32 SOURCES
  kit/platform/WindowsPlatformTest.cpp
  kit/plugin/PluginPresetsTest.cpp
  kit/presets/PresetStoreTest.cpp
)

# Snapter's DLL through CLAP and VST3: the module tests of the Linux build, the editor in a
# Win32 window, and the sound against the Linux build's.
kit_add_unit_tests(snapter_windows_tests LIBRARIES kit_testhost kit_vst3_testhost kit_stb user32 version
  DEFINITIONS
  KIT_SNAPTER_MODULE="${snapter_module}"
  KIT_SNAPTER_CLAP_FILE="Z:$<TARGET_PROPERTY:snapter_clap,KIT_CLAP_FILE>"
  KIT_SNAPTER_VERSION="${CMAKE_PROJECT_VERSION}"
  $<$<BOOL:$<TARGET_PROPERTY:snapter_clap,KIT_MODULEINFO_FILE>>:KIT_SNAPTER_HAS_MODULEINFO>
  SOURCES
  snapter/module/EntryTest.cpp
  snapter/module/LookaheadTest.cpp
  snapter/module/ParamKeysTest.cpp
  snapter/module/ParamsExtensionTest.cpp
  snapter/module/PresetDiscoveryTest.cpp
  snapter/module/PresetLoadTest.cpp
  snapter/module/PresetsExtensionTest.cpp
  snapter/module/RemoteControlsTest.cpp
  snapter/module/SnapterModuleTest.cpp
  snapter/module/SpeedChangeTest.cpp
  snapter/module/StateExtensionTest.cpp
  snapter/vst3/SnapterVst3ProgramsTest.cpp
  snapter/vst3/SnapterVst3Test.cpp
  snapter/windows/LinuxReferenceTest.cpp
  snapter/windows/VersionResourceTest.cpp
  snapter/windows/WindowsEditorTest.cpp
)
add_dependencies(snapter_windows_tests snapter_clap)

# What tests/installer-tests.sh needs to know of the installer.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/tests/installer-test.env" CONTENT
"installer='Z:$<TARGET_PROPERTY:snapter_clap,KIT_INSTALLER_FILE>'
version='$<TARGET_PROPERTY:snapter_clap,KIT_VERSION>'
vendor='$<TARGET_PROPERTY:snapter_clap,KIT_VENDOR>'
product='$<TARGET_PROPERTY:snapter_clap,KIT_PRODUCT>'
name='$<TARGET_PROPERTY:snapter_clap,OUTPUT_NAME>'
")
