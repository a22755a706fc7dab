#!/usr/bin/env bash
# Usage: check-no-vendor.sh SOURCE_DIR
# The framework names no maker: nothing in kit/, neither a file's text nor its name, holds the
# company's name or its handle, in any letter case. A product hands kit its brand instead.
set -uo pipefail
cd "$1"
found=$( (grep -rniE 'quorvik|ozr' kit; find kit -iname '*quorvik*' -o -iname '*ozr*') 2>&1)
if [ -n "$found" ]; then
  echo "kit/ names a maker:"
  echo "$found"
  exit 1
fi
echo "kit/ names no maker"
