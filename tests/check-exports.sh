#!/usr/bin/env bash
# Usage: check-exports.sh MODULE SYMBOL...
# Fails unless the module's dynamic symbol table defines exactly the given symbols.
set -euo pipefail
module=$1; shift
expected=$(printf '%s\n' "$@" | sort)
actual=$(nm -D --defined-only "$module" | awk '{print $NF}' | sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols of $module differ"
  echo "expected:"; echo "$expected"
  echo "actual:"; echo "$actual"
  exit 1
fi
echo "exports ok: $(echo $actual)"
