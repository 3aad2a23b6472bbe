#!/bin/sh
# Draws the pieces of the default window skin into wbhi/ with ImageMagick.
# The pieces are kept in git; run this only to change them. The build packs
# them, in the order of their numbers, into the bitmap list "wbhi.bml"
# (app/toolkit/bitmap_list_file.h) beside the program.
#   00      title strip of the dialogs (left and right 130 pixels are its ends)
#   01, 02  caption of the main window: tile, right end with the two buttons
#   03-05   top edge below the menu bar: left corner, tile, right corner
#   06-08   bottom edge: left corner, tile, right corner
#   09, 10  left and right edge, tiled downwards
#   11-13   menu bar: left end, tile, right end
set -eu
cd "$(dirname "$0")/wbhi"
dark='#1c356b'
light='#3a62a8'
menu_top='#eef2f9'
menu_bottom='#d7e1f0'
plain() { convert -size "$1" "xc:$2" -strip "PNG24:$3"; }
shade() { convert -size "$1" "gradient:$2-$3" -strip "PNG24:$4"; }
shade 400x22 "$light" "$dark" 00.png
shade 8x20 "$light" "$dark" 01.png
shade 48x20 "$light" "$dark" 02.png
for piece in 03 04 05 06 07 08; do plain 4x4 "$dark" "$piece.png"; done
plain 4x8 "$dark" 09.png
plain 4x8 "$dark" 10.png
shade 4x20 "$menu_top" "$menu_bottom" 11.png
shade 8x20 "$menu_top" "$menu_bottom" 12.png
shade 4x20 "$menu_top" "$menu_bottom" 13.png
