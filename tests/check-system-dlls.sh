#!/usr/bin/env bash
# Usage: check-system-dlls.sh FILE...
# Fails unless each Windows file imports only DLLs that every Windows system has: a file
# built with the compiler's runtime DLLs would not load on a machine without them.
set -euo pipefail
system='^(kernel32|user32|gdi32|opengl32|msvcrt|ole32|shell32|advapi32|ws2_32|comdlg32)\.dll$'
status=0
for file in "$@"; do
  imports=$(objdump -p "$file" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  foreign=$(grep -Ev "$system" <<<"$imports" || true)
  if [ -n "$foreign" ]; then
    echo "$file imports DLLs that are not part of Windows: $(echo $foreign)"
    status=1
  else
    echo "imports ok: $(basename "$file"): $(echo $imports)"
  fi
done
exit $status
