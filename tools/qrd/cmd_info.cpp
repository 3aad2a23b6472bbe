// qrd info: the header and the fields of a table.
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/header_peek.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

// A text answer of qm_DbfInfo.
std::string DbfInfoText(int32_t code) {
  char buffer[4096] = {};
  if (qm_DbfInfo(code, buffer, sizeof buffer) < 0) return {};
  return buffer;
}

// How many records are stored encrypted (status "E" or "D").
int32_t EncryptedRecords(int32_t records) {
  int32_t encrypted = 0;
  for (int32_t recno = 1; recno <= records; ++recno) {
    if (qm_Go(recno) != 0 && qm_IsEncrypted(1) != 0) ++encrypted;
  }
  return encrypted;
}

// A table whose records are not all in the form its version byte names: an
// encryption or decryption run stopped part-way, or records written under a
// password into a plain table.
std::string EncryptionState(bool marked, int32_t encrypted, int32_t records) {
  if (records == 0 || encrypted == (marked ? records : 0)) return marked ? "encrypted" : "plain";
  return "mixed: " + std::to_string(encrypted) + " of " + std::to_string(records) +
         " records encrypted";
}

}  // namespace

int RunInfo(const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 1, 1, {}); !problem.empty()) {
    return ReportUsageError("info", problem);
  }
  qm_SetCentury(1);
  qm_SetDateFormat("CCYY-MM-DD");
  // Without its tags, so that a table whose tags are damaged can still be
  // looked at.
  std::optional<OpenTable> table =
      OpenTable::Open(args.positional[0], QM_READONLY, OpenTable::Tags::kLeaveClosed);
  if (!table) return kExitTableError;

  std::vector<FieldInfo> fields = table->Fields();
  std::string path = DbfInfoText(QM_INFO_PATH);
  std::string updated = DbfInfoText(QM_INFO_LAST_UPDATE);
  int32_t records = qm_RecCount();
  int32_t record_length = qm_RecSize();
  if (path.empty() || EngineFailed()) return ReportEngineError("cannot read the table's header");
  const bool marked = qm_IsEncrypted(0) != 0;
  const int32_t encrypted = EncryptedRecords(records);
  std::optional<uint8_t> version = ReadVersionByte(path);
  if (!version) {
    std::fprintf(stderr, "error: cannot read the version byte of %s\n", path.c_str());
    return kExitTableError;
  }

  std::printf("file:           %s\n", path.c_str());
  std::printf("version:        0x%02X (%s)\n", *version, DescribeVersionByte(*version).c_str());
  std::printf("last update:    %s\n", updated.c_str());
  std::printf("records:        %d\n", records);
  std::printf("record length:  %d\n", record_length);
  std::printf("encryption:     %s\n", EncryptionState(marked, encrypted, records).c_str());
  std::printf("fields:         %zu\n", fields.size());
  std::printf("  #  name        type  width  dec  offset\n");
  int number = 0;
  for (const FieldInfo& field : fields) {
    int32_t offset = qm_FieldOffset(field.name.c_str()) - 1;  // the flag byte is offset 0
    std::string name = TableToUtf8(field.name);
    // Pad by characters, not bytes, so that names with umlauts line up.
    size_t characters = 0;
    for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
    name.append(characters < 10 ? 10 - characters : 0, ' ');
    std::printf("%3d  %s  %c     %5d  %3d  %6d\n", ++number, name.c_str(), field.type ? field.type : '?',
                field.width, field.decimals, offset);
  }
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
