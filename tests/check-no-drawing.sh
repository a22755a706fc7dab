#!/usr/bin/env bash
# Usage: check-no-drawing.sh BINARY...
# Fails when a binary that should hold no drawing code links X11 or OpenGL libraries or
# carries X11, OpenGL, Pugl or NanoVG symbols (defined or undefined).
set -euo pipefail
status=0
for binary in "$@"; do
  libraries=$(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | grep -E '^lib(X|GL|OpenGL|xcb)' || true)
  # The symbol table where the build keeps one, and the dynamic imports in any case.
  symbols=$( (nm "$binary" 2>/dev/null; nm -D "$binary") | awk '{print $NF}' | sort -u | grep -E '^(X[A-Z][A-Za-z]+|gl[A-Z][A-Za-z]*|glX[A-Za-z]+|pugl[A-Z][A-Za-z]*|nvg[A-Z][A-Za-z]*)$' || true)
  if [ -n "$libraries$symbols" ]; then
    echo "$binary holds drawing code:"
    [ -n "$libraries" ] && echo "  libraries: $(echo $libraries)"
    [ -n "$symbols" ] && echo "  symbols: $(echo $symbols | cut -c1-300)"
    status=1
  else
    echo "no drawing code: $binary"
  fi
done
exit $status
