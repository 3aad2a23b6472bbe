#!/bin/sh
# Draws the picture sets of the tabbed layout into buttons/, tab/ and
# search/ with ImageMagick. The pictures are kept in git; run this only to
# change them. The build packs each folder, in the order of the numbers,
# into "Buttons.bml", "Tab.bml" and "Search.bml" beside the program. Every
# control has three faces in a row: normal, hot (pointer over it), pressed.
#   buttons/ 00-02 reverse search (two arrows), 03-05 filter toggle without
#            a filter (open funnel), 06-08 with a filter (filled funnel),
#            09-11 trainer take-over (plus), 12-14 sound buttons (speaker)
#   tab/     00-02 the tab of a foreign language that is not selected
#   search/  00-02 a search language that is not the current one,
#            03-05 the current search language
set -eu
cd "$(dirname "$0")"
mkdir -p buttons tab search
normal='#3a62a8'
hot='#5b86cf'
pressed='#1c356b'
# face FILE COLOUR DRAW: a 16 x 16 picture, transparent, with the drawing
face() { convert -size 16x16 xc:none -fill "$2" -stroke "$2" -draw "$3" -strip "PNG32:$1"; }
# three FOLDER FIRST DRAW: the normal, hot and pressed faces from FIRST on
three() {
  n=$2
  for colour in "$normal" "$hot" "$pressed"; do
    face "$1/$(printf %02d "$n").png" "$colour" "$3"
    n=$((n + 1))
  done
}
arrows='polyline 2,5 13,5 10,2 polyline 14,11 3,11 6,14'
three buttons 0 "$arrows"
three buttons 3 "fill none polygon 1,2 15,2 9,9 9,14 7,14 7,9"
three buttons 6 "polygon 1,2 15,2 9,9 9,14 7,14 7,9"
three buttons 9 "rectangle 7,2 9,14 rectangle 2,7 14,9"
three buttons 12 "polygon 2,6 5,6 9,2 9,14 5,10 2,10 line 11,5 13,3 line 11,11 13,13"
three tab 0 "roundrectangle 1,3 14,12 3,3"
three search 0 "fill none circle 7,7 7,2 line 10,10 14,14"
three search 3 "circle 7,7 7,2 line 10,10 14,14"
