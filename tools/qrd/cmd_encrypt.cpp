// qrd encrypt and qrd decrypt: every record rewritten encrypted under a
// password, or plain again.
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_password.h"
#include "tools/qrd/terminal_progress.h"

namespace qrd {
namespace {

int Convert(const CommandArgs& args, bool encrypt) {
  const char* command = encrypt ? "encrypt" : "decrypt";
  if (std::string problem = ArgumentProblem(args, 2, 2, {}); !problem.empty()) {
    return ReportUsageError(command, problem);
  }
  std::string problem;
  const std::optional<std::string> password = PasswordBytes(args.positional[1], &problem);
  if (!password) return ReportUsageError(command, problem);

  // The keys do not change, so the tags can stay closed.
  std::optional<OpenTable> table =
      OpenTable::Open(args.positional[0], QM_EXCLUSIVE, OpenTable::Tags::kLeaveClosed);
  if (!table) return kExitTableError;
  // Encrypting again under another password would leave records that no
  // password reads.
  if (encrypt && qm_IsEncrypted(0) != 0) {
    std::fprintf(stderr, "qrd encrypt: %s is encrypted already; 'qrd decrypt' it first\n",
                 args.positional[0].c_str());
    return kExitTableError;
  }
  if (qm_SetPassword(password->c_str()) == 0) return ReportEngineError("cannot set the password");
  bool converted;
  {
    TerminalProgress progress(encrypt ? "encrypting" : "decrypting");
    converted = (encrypt ? qm_EncryptDbf() : qm_DecryptDbf()) != 0;
  }
  if (!converted || EngineFailed()) {
    return ReportEngineError(encrypt ? "cannot encrypt the table" : "cannot decrypt the table");
  }
  const int32_t count = qm_RecCount();
  if (!table->Close()) return ReportEngineError("cannot close the table");
  std::printf("%d records %s\n", count, encrypt ? "encrypted" : "decrypted");
  return kExitOk;
}

}  // namespace

int RunEncrypt(const CommandArgs& args) { return Convert(args, true); }

int RunDecrypt(const CommandArgs& args) { return Convert(args, false); }

}  // namespace qrd
