#include "driver/dbf/pack_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "driver/frame/errors.h"
#include "platform/file_names.h"
#include "platform/paths.h"

namespace qrd::dbf {
namespace {

// The journal beside the table: ".PK$" once armed, ".PK~" while written,
// in the case of the table's extension.
std::string JournalPath(const std::string& table, char state) {
  return platform::CompanionName(table, std::string(".PK") + state);
}

// The journal as it lies on disk: one left by a pack that spelled it in
// another case is found too.
std::string ExistingJournal(const std::string& table, char state) {
  return platform::ResolvePath(JournalPath(table, state));
}

constexpr char kArmed = '$';
constexpr char kWriting = '~';

std::string BackupOf(const std::string& file) { return file + "$"; }

// Writes what the system holds of the file to the disk.
bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// The directory of path, synced so that renames and deletions in it last.
void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  SyncPath(slash == std::string::npos ? "." : path.substr(0, slash + 1));
}

bool CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  return ok;
}

std::vector<std::string> ReadJournal(const std::string& path) {
  std::vector<std::string> files;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) files.push_back(line);
  }
  return files;
}

}  // namespace

PackJournal::PackJournal(const std::string& tablePath, std::vector<std::string> files)
    : table_(tablePath), files_(std::move(files)) {}

PackJournal::~PackJournal() {
  // A pack that failed before its end changed nothing it could not take
  // back: put the copies back as a crash would.
  if (armed_) RecoverInterruptedPack(table_);
}

bool PackJournal::Begin() {
  const std::string writing = JournalPath(table_, kWriting);
  {
    std::ofstream out(writing, std::ios::trunc);
    for (const std::string& file : files_) out << file << '\n';
    out.flush();
    if (!out) return RaiseErrorText(kErrFileCreate, writing.c_str());
  }
  for (const std::string& file : files_) {
    if (!CopyFile(file, BackupOf(file))) {
      const int error = errno != 0 ? errno : EIO;
      RecoverInterruptedPack(table_);
      return RaiseSystemError(error);
    }
  }
  if (!SyncPath(writing) || std::rename(writing.c_str(), JournalPath(table_, kArmed).c_str()) != 0) {
    const int error = errno != 0 ? errno : EIO;
    RecoverInterruptedPack(table_);
    return RaiseSystemError(error);
  }
  SyncDirectoryOf(table_);
  armed_ = true;
  return true;
}

bool PackJournal::Commit() {
  for (const std::string& file : files_) SyncPath(file);
  if (std::remove(JournalPath(table_, kArmed).c_str()) != 0) return RaiseSystemError(errno);
  armed_ = false;
  SyncDirectoryOf(table_);
  for (const std::string& file : files_) std::remove(BackupOf(file).c_str());
  return true;
}

bool RecoverInterruptedPack(const std::string& tablePath) {
  bool acted = false;
  const std::string armed = ExistingJournal(tablePath, kArmed);
  if (::access(armed.c_str(), F_OK) == 0) {
    for (const std::string& file : ReadJournal(armed)) {
      const std::string backup = BackupOf(file);
      if (::access(backup.c_str(), F_OK) == 0) std::rename(backup.c_str(), file.c_str());
    }
    SyncDirectoryOf(tablePath);
    std::remove(armed.c_str());
    acted = true;
  }
  const std::string writing = ExistingJournal(tablePath, kWriting);
  if (::access(writing.c_str(), F_OK) == 0) {
    for (const std::string& file : ReadJournal(writing)) std::remove(BackupOf(file).c_str());
    std::remove(writing.c_str());
    acted = true;
  }
  return acted;
}

}  // namespace qrd::dbf
