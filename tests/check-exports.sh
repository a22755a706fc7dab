#!/usr/bin/env bash
# Usage: check-exports.sh MODULE SYMBOL...
# Fails unless the module exports exactly the given symbols: the dynamic symbol table of an
# ELF file, the export table of a Windows DLL.
set -euo pipefail
module=$1; shift
expected=$(printf '%s\n' "$@" | sort)
if [ "$(head -c 2 "$module")" = "MZ" ]; then
  actual=$(objdump -p "$module" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next } table && /^\t\[/ { print $NF } /^$/ { table = 0 }' | sort)
else
  actual=$(nm -D --defined-only "$module" | awk '{print $NF}' | sort)
fi
if [ "$actual" != "$expected" ]; then
  echo "exported symbols of $module differ"
  echo "expected:"; echo "$expected"
  echo "actual:"; echo "$actual"
  exit 1
fi
echo "exports ok: $(echo $actual)"
