#!/usr/bin/env bash
# Usage: check-layers.sh SOURCE_DIR
# The source folders are layers, listed below from the bottom up. A file may include files of its
# own folder and of folders listed above its own, never of its own layer's later folders nor of a
# folder further down this list: so no include points up and no two folders include each other.
# A folder that holds sources but is missing from the list fails too, so that every new folder is
# given its place.
set -euo pipefail
cd "$1"

layers=(
  kit/clapapi             # the CLAP API as this build declares it
  kit/fonts
  kit/platform
  kit/platform/linux
  kit/platform/windows
  kit/brand               # plain data: brands, palettes, marks
  kit/menu                # plain data: menu items and their CLAP form
  kit/params
  kit/state
  kit/history
  kit/presets
  kit/plugin              # the plug-in core
  kit/clap                # the CLAP binding: factory, record, extension tables
  kit/vst3                # the VST3 adapter, over CLAP
  kit/vst3/moduleinfo
  kit/ui                  # the UI toolkit
  kit/glyph
  kit/widgets/controls
  kit/widgets/display
  kit/widgets/chrome
  kit/editor              # the editor window
  product/snapter
  product/snapter/module
  tools/clap-hosting
  tools/snapter-render
  bench
)

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  if [ -z "${rank[$folder]+set}" ]; then
    echo "$folder has no place among the layers ($file)"
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=$(dirname "$included")
    [ "$target" = "$folder" ] && continue
    if [ -z "${rank[$target]+set}" ]; then
      echo "$file includes $included, whose folder has no place among the layers"
      status=1
    elif [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
      echo "$file includes $included: $target is not below $folder"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(\(kit\|product\|tools\|bench\)\/[^"]*\)".*/\1/p' "$file")
done < <(find kit product tools bench -name '*.h' -o -name '*.cpp' | sort)

[ $status -eq 0 ] && echo "every include points down the ${#layers[@]} layers"
exit $status
