// rure-bmlpack OUTPUT.bml PIECE.png...: writes a bitmap list of the pieces
// in the order given (bitmap_list_file.h).
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/toolkit/bitmap_list_file.h"

// Writes the pieces in argument order; with only an output path, an empty list is written. Exits
// with 2 on wrong usage and with 1 when a piece cannot be read or the output cannot be written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "Usage: rure-bmlpack OUTPUT.bml PIECE.png...\n";
    return 2;
  }
  std::vector<std::string> pieces;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "rure-bmlpack: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    pieces.push_back(bytes.str());
  }
  // The output is opened only after every piece has been read, so an unreadable piece leaves an
  // existing output file untouched.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << rure::toolkit::WriteBitmapList(pieces);
  // The flush makes a failed write show in the stream state before the program exits.
  if (!out.flush()) {
    std::cerr << "rure-bmlpack: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
