#!/bin/sh
# Draws the program's icon, a blue card with a white "V" like the tray icon,
# with ImageMagick in the sizes the desktop's icon theme takes. The pictures
# are kept in git; run this only to change them. ./run installs them as
# icons/hicolor/SIZE/apps/rureredaded.png of the user's data folder.
set -eu
cd "$(dirname "$0")"
for size in 48 256; do
  corner=$((size * 5 / 32))
  last=$((size - size / 32 - 1))
  first=$((size / 32))
  convert -size "${size}x${size}" xc:none \
    -fill '#2c4f8c' -draw "roundrectangle $first,$first $last,$last $corner,$corner" \
    -fill white -font DejaVu-Sans-Bold -pointsize $((size * 11 / 16)) \
    -gravity center -annotate +0+0 V \
    -strip "PNG32:rureredaded-$size.png"
done
