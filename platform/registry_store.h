// The registry: keys below HKEY_LOCAL_MACHINE with typed values, kept in one
// text file in the Windows ".reg" export format:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\Software\Zarnik\Valdo\Dictionary]
//   "Section"="Englisch"
//   "Part"=dword:00000001
//
// Key and value names compare case-insensitively (ASCII letters) and keep the
// spelling they were created with. Every call looks at the file first and
// reads it again when another process has replaced it; every change rewrites
// the whole file atomically (temporary file + rename) under an exclusive lock
// on "<file>.lock", so that two processes writing at once lose nothing.
// Values of other types ("hex:...", "hex(2):...") and keys of other roots are
// kept as they were written.
//
// The file is untrusted input: only a regular file of at most
// kMaxRegistryFileSize bytes is read (a link to a device, a FIFO or a huge
// file is refused without blocking, reported once on standard error, and
// then left alone: no setting is read from it or written to it), reading
// takes time linear in its size, and keys nested deeper than
// kMaxRegistryKeyDepth levels are skipped, as the system's registry has none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reg_file.h"

namespace platform {

constexpr int64_t kMaxRegistryFileSize = 4 * 1024 * 1024;

// Key paths are relative to HKEY_LOCAL_MACHINE, with components separated by
// backslashes ("Software\Zarnik\Valdo"); leading, trailing and doubled
// backslashes are ignored. The empty value name is the key's default value
// ("@" in the file).
class RegistryStore {
 public:
  explicit RegistryStore(std::string filePath);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  const std::string& file_path() const { return file_path_; }

  bool KeyExists(std::string_view key);
  // Creates the key and its missing parents; true when it exists afterwards.
  bool CreateKey(std::string_view key);

  std::optional<RegistryValue> ReadValue(std::string_view key, std::string_view name);

  // Write a value, creating the key when missing. Texts holding a line break
  // cannot be stored in the file format and are refused (false).
  bool WriteText(std::string_view key, std::string_view name, std::string_view text);
  bool WriteDword(std::string_view key, std::string_view name, uint32_t value);

  // Names of the direct subkeys, sorted case-insensitively (the order in
  // which the system enumerates them); empty when the key does not exist.
  std::vector<std::string> SubkeyNames(std::string_view key);
  // Names of the key's values, in the order they were created.
  std::vector<std::string> ValueNames(std::string_view key);

  // False when the value (or key) did not exist or the file could not be
  // written.
  bool DeleteValue(std::string_view key, std::string_view name);
  // Deletes the key with all its subkeys and values.
  bool DeleteKey(std::string_view key);

 private:
  struct State;
  // Runs `change` on the current contents under the file lock and writes the
  // file when it returns true.
  bool Change(const std::function<bool(std::vector<RegFileKey>&)>& change);
  void RefreshLocked();
  // The file is no regular file of an accepted size: nothing is read from
  // it, and it is reported once.
  void Refuse();

  std::string file_path_;
  std::unique_ptr<State> state_;
};

// $RUREREDADED_REGISTRY, else $XDG_CONFIG_HOME/rureredaded/registry.reg, else
// $HOME/.config/rureredaded/registry.reg.
std::string DefaultRegistryPath();

// The store at DefaultRegistryPath(), looked up again on every call so that a
// changed environment variable takes effect; the reference stays valid for
// the life of the process.
RegistryStore& Registry();

}  // namespace platform
