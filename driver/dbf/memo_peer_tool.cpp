// A small command-line program over the driver's exports, for exchanging
// tables with memo fields with other DBF implementations:
//   memo_peer_tool write TABLE INPUT  creates TABLE with the fields NAME C(10)
//                                     and NOTE M; INPUT holds one memo text
//                                     per line in hexadecimal (an empty line:
//                                     no memo), one record each.
//   memo_peer_tool read TABLE         prints the memo field of every record
//                                     (the first M field) in hexadecimal, one
//                                     line each, "-" for a record without memo.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {


// Prints the engine's last error code to stderr and gives exit status 1.
int Fail(qrd::testing::FakeEngine& engine, const char* what) {
  std::fprintf(stderr, "memo_peer_tool: %s failed (error %d)\n", what, engine.LastErrorCode());
  return 1;
}

// Decodes two digits at a time, and a trailing odd digit is dropped: "41420" gives "AB". A pair
// that starts with a non-hex character makes std::stoi throw.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Lowercase, high nibble first: the byte 0x1A gives "1a".
std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// The input is opened before the table is created, so a missing input creates nothing. The field
// extent of 2 is set before either field is added. NOTE's length of 10 holds the decimal block
// reference. Note that dbfAddField and dbfAppend succeed on 0 while the other calls succeed on 1.
// Each input line appends one record named "recN", numbering from 1, and an empty line stores an
// empty text, which means no memo.
int Write(qrd::testing::FakeEngine& engine, const char* table, const char* input) {
  std::ifstream lines(input);
  if (!lines) return Fail(engine, "reading the input");
  WORKAREA* wa = engine.NewWorkArea(1);
  DBOPENINFO info{};
  info.fileName = table;
  info.alias = "PEER";
  DBFIELDINFO name{"NAME", kValueCharacter, 'C', 10, 0};
  DBFIELDINFO note{"NOTE", kValueMemoText, 'M', 10, 0};
  if (dbfNew(wa, &info) != 1 || dbfSetFieldExtent(wa, 2) != 1 || dbfAddField(wa, &name) != 0 ||
      dbfAddField(wa, &note) != 0 || dbfCreate(wa) != 1) {
    return Fail(engine, "creating the table");
  }
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    std::string text = FromHex(line);
    std::string label = "rec" + std::to_string(n);
    VALUE nameValue{};
    nameValue.type = kValueCharacter;
    nameValue.data.text = label.data();
    VALUE noteValue{};
    noteValue.type = kValueMemoText;
    noteValue.length = static_cast<uint16_t>(text.size());
    noteValue.data.text = text.data();
    if (dbfAppend(wa, 0) != 0 || dbfPutValue(wa, 1, &nameValue) != 1 ||
        dbfPutValue(wa, 2, &noteValue) != 1) {
      return Fail(engine, "writing a record");
    }
  }
  return dbfClose(wa) == 1 ? 0 : Fail(engine, "closing the table");
}

// The table is opened read-only. memoField is a 1-based field number, 0 meaning none found, and
// the search stops at the first M field.
int Read(qrd::testing::FakeEngine& engine, const char* table) {
  WORKAREA* wa = engine.NewWorkArea(1);
  DBOPENINFO info{};
  info.fileName = table;
  info.alias = "PEER";
  info.readOnly = 1;
  if (dbfOpen(wa, &info) != 1) return Fail(engine, "opening the table");
  qrd::dbf::TableState* state = qrd::dbf::StateOf(wa);
  uint16_t memoField = 0;
  for (uint16_t i = 0; i < state->fieldCount && memoField == 0; ++i) {
    if (state->fields[i].type == 'M') memoField = static_cast<uint16_t>(i + 1);
  }
  if (memoField == 0) return Fail(engine, "finding a memo field");
  int32_t eof = 0;
  // Runs while dbfEof succeeds and reports not at the end.
  for (dbfGoTop(wa); dbfEof(wa, &eof) == 1 && eof == 0; dbfSkip(wa, 1)) {
    VALUE value{};
    value.type = kValueMemoText;
    if (dbfGetValue(wa, memoField, &value, 0) != 1) return Fail(engine, "reading a memo");
    // A null text means the record has no memo. Any other text is released with qrd::Release once
    // it has been printed.
    if (value.data.text == nullptr) {
      std::cout << "-\n";
    } else {
      std::cout << ToHex(value.data.text) << "\n";
      qrd::Release(value.data.text);
    }
  }
  return dbfClose(wa) == 1 ? 0 : Fail(engine, "closing the table");
}

}  // namespace

// Exit status 2 marks wrong arguments. Otherwise the status is the one returned by Write or Read.
int main(int argc, char** argv) {
  qrd::testing::FakeEngine engine;
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(engine, argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(engine, argv[2]);
  std::fprintf(stderr, "usage: memo_peer_tool write TABLE INPUT | read TABLE\n");
  return 2;
}
