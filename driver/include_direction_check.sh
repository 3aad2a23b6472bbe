#!/bin/sh
# Fails when a driver folder includes a folder above it: frame/ includes no
# other driver folder, files/ only frame/, and nothing outside ui/ includes ui/.
# Usage: include_direction_check.sh SOURCE_DIR
cd "${1:?source directory}" || exit 2
bad=$(
  grep -rn --include='*.[ch]*' '#include "driver/' driver/frame | grep -v '"driver/frame/'
  grep -rn --include='*.[ch]*' '#include "driver/' driver/files | grep -v '"driver/\(frame\|files\)/'
  grep -rn --include='*.[ch]*' '#include "driver/ui/' driver engine tools | grep -v '^driver/ui/'
)
if [ -n "$bad" ]; then
  echo "includes pointing up:"
  echo "$bad"
  exit 1
fi
