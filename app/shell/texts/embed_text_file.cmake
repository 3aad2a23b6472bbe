# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -DNAMESPACE=ns -P embed_text_file.cmake
# Writes a C++ source that holds the bytes of INPUT as the character array
# SYMBOL (zero-terminated) and its length as SYMBOL##Size, so that a text file
# kept in the source tree is compiled into the program unchanged.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT} by embed_text_file.cmake; do not edit.
#include <cstddef>

namespace ${NAMESPACE} {

extern const char ${SYMBOL}[] = {
    ${bytes}'\\0'};
extern const size_t ${SYMBOL}Size = ${size};

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
