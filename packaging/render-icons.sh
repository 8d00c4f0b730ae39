#!/usr/bin/env bash
# Renders the bitmap icons under icons/ from rigmora.svg; run it after changing the drawing and
# keep its output with the sources. Needs ImageMagick. Each size is scaled down from one large
# rendering, so the small ones are smoothed rather than drawn with jagged edges.
set -euo pipefail
cd "$(dirname "$0")"
convert_program="${CONVERT:-convert}"
for size in 16 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  "$convert_program" -background none -density 1152 rigmora.svg -resize "${size}x${size}" -strip \
    "png32:icons/${size}x${size}/rigmora.png"
done
