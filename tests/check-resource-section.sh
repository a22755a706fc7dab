#!/usr/bin/env bash
# Usage: check-resource-section.sh DLL
# Fails unless the Windows file has a resource section: without one it has no version resource,
# and Explorer and hosts show no maker or version (the Windows tests read the resource itself).
set -euo pipefail
if objdump -h "$1" | awk '{print $2}' | grep -qx '\.rsrc'; then
  echo "resource section ok"
else
  echo "$1 has no .rsrc section"
  exit 1
fi
