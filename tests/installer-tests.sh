#!/usr/bin/env bash
# Usage: tests/installer-tests.sh WINDOWS_BUILD
# The Windows installer under Wine, in the prefix WINEPREFIX (made by tests/wine-tests.sh, which
# runs this inside its X server): a silent install, the installed DLL loaded through CLAP and
# VST3 by the Windows test program, a silent uninstall. Writes "ok NAME" or "FAIL NAME: why"
# for each check into WINDOWS_BUILD/tests/installer.log; the test program's own log is
# WINDOWS_BUILD/tests/installed_snapter_windows_tests.log.
set -uo pipefail
win_build=$1
# What the build made the installer with: installer, version, vendor, product, name.
source "$win_build/tests/installer-test.env"
log="$win_build/tests/installer.log"
: >"$log"
ok() { echo "ok $1" >>"$log"; }
bad() { echo "FAIL $1: $2" >>"$log"; }
check() { # check NAME WHY COMMAND...
  local name=$1 why=$2
  shift 2
  if "$@"; then ok "$name"; else bad "$name" "$why"; fi
}

drive="$WINEPREFIX/drive_c"
common="$drive/Program Files/Common Files"
bundle_dll="$common/VST3/$name.vst3/Contents/x86_64-win/$name.vst3"
clap_file="$common/CLAP/$name.clap"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$vendor $product"
# Everything below Program Files, to compare before the install and after the uninstall.
tree() { (cd "$drive" && find "Program Files" "Program Files (x86)" 2>/dev/null | LC_ALL=C sort); }
reg_value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

# A preset of the user's, which the uninstaller must leave alone.
appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
presets="$appdata/$vendor/com.quorvik.snapter"
mkdir -p "$presets"
echo "kit-state 1" >"$presets/Mine.txt"
before=$(tree)

wine "$installer" /S
status=$?
wineserver -w
check SilentInstallSucceeds "the installer exited with $status" test "$status" -eq 0
check InstallsTheVst3BundleIntoCommonFiles "no $bundle_dll, or not the built DLL" \
  cmp -s "$bundle_dll" "$win_build/out/$name.vst3/Contents/x86_64-win/$name.vst3"
built_info="$win_build/out/$name.vst3/Contents/Resources/moduleinfo.json"
if [ -f "$built_info" ]; then
  check InstallsTheBundlesModuleInfo "no moduleinfo.json in the installed bundle, or not the built one" \
    cmp -s "$common/VST3/$name.vst3/Contents/Resources/moduleinfo.json" "$built_info"
fi
check InstallsTheClapFileIntoCommonFiles "no $clap_file, or not the built file" cmp -s "$clap_file" "$win_build/out/$name.clap"
check ListsItselfWithVersionAndMaker \
  "Add/Remove Programs says version '$(reg_value DisplayVersion)', maker '$(reg_value Publisher)'" \
  test "$(reg_value DisplayVersion)|$(reg_value Publisher)|$(reg_value DisplayName)" = "$version|$vendor|$product"
uninstaller=$(reg_value UninstallString | tr -d '"')
check RegistersAnUninstallerThatExists "UninstallString '$uninstaller'" test -f "$(winepath -u "$uninstaller" 2>/dev/null)"

# The installed files, loaded by the Windows test program through CLAP and VST3: the entry, the
# class info, the version resource, and the sound against the Linux build's.
KIT_SNAPTER_MODULE="$(winepath -w "$bundle_dll")" KIT_SNAPTER_CLAP_FILE="$(winepath -w "$clap_file")" \
  wine "$win_build/tests/snapter_windows_tests.exe" \
  --gtest_filter='Entry.*:SnapterVst3.FactoryAndClassInfo:SnapterVst3.SameAudioAsClapForTheSameSettingsAndAutomation:LinuxReference.*:VersionResource.*' \
  >"$win_build/tests/installed_snapter_windows_tests.log" 2>&1
wineserver -k

# The uninstaller copies itself away and runs the copy, so the wait is for every process.
wine "$uninstaller" /S
wineserver -w
after=$(tree)
check UninstallRemovesExactlyWhatWasInstalled "left or removed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')" \
  test "$before" = "$after"
check UninstallRemovesTheListEntry "the Add/Remove Programs entry is still there" \
  test -z "$(reg_value DisplayName)"
check UninstallKeepsTheUsersPresets "$presets/Mine.txt is gone or changed" \
  test "$(cat "$presets/Mine.txt" 2>/dev/null)" = "kit-state 1"
cat "$log"
