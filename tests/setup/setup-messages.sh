#!/usr/bin/env bash
# Usage: tests/setup/setup-messages.sh SETUP_SCRIPT
# Runs the set-up script as a user who is not root, against stand-ins for sudo, apt-get and
# apt-cache, and checks that each way of failing ends with the one line that names its cause.
# Needs neither root nor a network: nothing real is installed or fetched.
set -uo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/kit-setup-test-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The stand-ins read the case from files, and write every call into calls.log.
stubs="$work/bin"
mkdir -p "$stubs"
cat >"$stubs/id" <<'EOF'
#!/bin/sh
[ "$1" = "-u" ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
EOF
# Nothing is installed yet.
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$KIT_STUB_DIR/calls.log"
case "$(cat "$KIT_STUB_DIR/sudo-mode")" in
  password) echo "sudo: a password is required" >&2; exit 1 ;;
  refused) echo "Sorry, user tester may not run sudo on this machine." >&2; exit 1 ;;
esac
[ "$1" = "-n" ] && shift
exec "$@"
EOF
# apt-get update as Debian 12's: a failed download is a warning, and an error only with
# --error-on=any.
cat >"$stubs/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$KIT_STUB_DIR/calls.log"
mode=$(cat "$KIT_STUB_DIR/apt-mode")
case "$1" in
  update)
    if [ "$mode" = offline ]; then
      echo "Err:1 http://mirror.invalid/debian bookworm InRelease"
      echo "  Temporary failure resolving 'mirror.invalid'"
      echo "W: Failed to fetch http://mirror.invalid/debian/dists/bookworm/InRelease  Temporary failure resolving 'mirror.invalid'"
      case " $* " in
        *" --error-on=any "*) echo "E: Some index files failed to download. They have been ignored, or old ones used instead."; exit 100 ;;
      esac
      echo "W: Some index files failed to download. They have been ignored, or old ones used instead."
    fi
    exit 0 ;;
  install)
    if [ "$mode" = locked ]; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)"
      exit 100
    fi
    if [ "$mode" = nolists ] || [ "$mode" = offline ]; then
      echo "E: Unable to locate package build-essential"
      exit 100
    fi
    exit 0 ;;
esac
exit 0
EOF
# The package lists know every package, none (no lists), or all but wine64.
cat >"$stubs/apt-cache" <<'EOF'
#!/bin/sh
mode=$(cat "$KIT_STUB_DIR/apt-mode")
last=""
for a in "$@"; do last=$a; done
case "$mode" in
  nolists|offline) exit 100 ;;
  nowine) [ "$last" = wine64 ] && exit 100 ;;
esac
exit 0
EOF
chmod +x "$stubs"/*

passed=0
failed=0
# run NAME SUDO_MODE APT_MODE WITH_SUDO EXPECTED_PATTERN [FORBIDDEN_PATTERN]
run() {
  local name=$1 sudo_mode=$2 apt_mode=$3 with_sudo=$4 expected=$5 forbidden=${6:-}
  local dir="$work/$name"
  mkdir -p "$dir/tree/scripts" "$dir/bin"
  cp "$setup" "$dir/tree/scripts/setup.sh"
  cp "$stubs"/* "$dir/bin/"
  [ "$with_sudo" = yes ] || rm "$dir/bin/sudo"
  echo "$sudo_mode" >"$dir/sudo-mode"
  echo "$apt_mode" >"$dir/apt-mode"
  : >"$dir/calls.log"
  # Without a sudo stand-in no sudo may be found at all: PATH then holds the stand-ins and the
  # folders of the few system tools the script needs, linked into one folder of their own.
  mkdir -p "$dir/sys"
  for tool in bash sh env true sed grep head tail cat mkdir dirname basename ls tar mktemp rm mv printf locale npm; do
    local found
    found=$(type -P "$tool") && [ -x "$found" ] && ln -sf "$found" "$dir/sys/$tool"
  done
  local out status
  out=$(cd "$dir" && env -i PATH="$dir/bin:$dir/sys" HOME="$dir" KIT_STUB_DIR="$dir" \
    bash "$dir/tree/scripts/setup.sh" </dev/null 2>&1)
  status=$?
  local last
  last=$(printf '%s\n' "$out" | grep '^setup: ' | tail -n 1)
  local why=""
  if [ "$status" -eq 0 ]; then
    why="succeeded"
  elif ! [[ "$last" =~ $expected ]]; then
    why="last line does not match /$expected/"
  elif [ -n "$forbidden" ] && [[ "$last" =~ $forbidden ]]; then
    why="last line matches /$forbidden/"
  elif [ "$(printf '%s\n' "$out" | grep -c 'failed\|refused\|needs root\|no package')" -ne 1 ]; then
    why="more than one failure line"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: $why"
    printf '  | %s\n' "$out"
    printf '  calls: %s\n' "$(tr '\n' ';' <"$dir/calls.log")"
  fi
  # Asked for a password, or without sudo: nothing that needs root was tried.
  if [ "$sudo_mode" != ok ] && grep -q '^apt-get' "$dir/calls.log"; then
    failed=$((failed + 1))
    echo "FAIL $name: apt-get ran although root could not be had"
  fi
}

#   name              sudo      apt       sudo?  expected line                                                             never
run network-cut       ok        offline   yes    "apt-get update failed: Temporary failure resolving 'mirror.invalid'; check the network connection" "installing the Debian packages"
run no-package-lists  ok        nolists   yes    "apt-get update found no package lists: no package source is set up"    "Unable to locate"
run missing-package   ok        nowine    yes    "the package sources have no package wine64: check that they are Debian 12" "build-essential"
run package-lock      ok        locked    yes    "installing the Debian packages failed: E: Could not get lock"           ""
run sudo-password     password  ok        yes    "needs root, and sudo asks for a password that the set-up cannot type"   "apt-get update failed|network"
run sudo-refused      refused   ok        yes    "needs root, and sudo refused: Sorry, user tester may not run sudo"      "password"
run no-sudo           ok        ok        no     "needs root, and sudo is not installed"                                  ""

echo "setup messages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
