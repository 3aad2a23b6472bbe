/*
 * Extracts an info archive in two phases. First it reads the whole file under a size limit, parses
 * it, turns every stored name into safe path components and adds up the declared sizes against the
 * total limit. Only then does it open the target and create subdirectories through descriptors
 * opened with O_NOFOLLOW. Each entry is written to a uniquely named temporary file in its final
 * directory. When every entry has been expanded, flushed and closed, the temporaries are renamed
 * over their final names in entry order. DirectoryTree owns the descriptors it opens, and
 * WrittenFiles unlinks any temporaries not yet renamed when it is destroyed.
 */
#include "app/online/safe_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "app/online/info_archive_reader.h"
#include "platform/code_page.h"

namespace rure::online {
namespace {

// Longest accepted component, counted in bytes of the stored name before conversion to UTF-8; 256
// bytes are refused.
constexpr size_t kMaxComponentLength = 255;

// error is an errno value; the message names the entry in its shown, UTF-8 form.
ArchiveStatus CannotWrite(const std::string& name, int error) {
  return ArchiveStatus::Fail(ArchiveError::kCannotWrite, "Die Datei \"" + name +
                                                             "\" kann nicht geschrieben werden: " +
                                                             std::strerror(error));
}

ArchiveStatus UnsafeName(const std::string& name) {
  return ArchiveStatus::Fail(ArchiveError::kUnsafeName,
                             "Unzulässiger Dateiname im Archiv: \"" + name +
                                 "\" läge außerhalb des Zielverzeichnisses");
}

// Directories opened below the target, by their relative path, each entered
// without following symbolic links.
class DirectoryTree {
 public:
  // The tree owns root from here on: the destructor closes it together with every directory opened
  // below it.
  explicit DirectoryTree(int root) { open_[""] = root; }
  ~DirectoryTree() {
    for (auto& [path, fd] : open_) close(fd);
  }
  DirectoryTree(const DirectoryTree&) = delete;
  DirectoryTree& operator=(const DirectoryTree&) = delete;

  // The directory that holds the last component, made when missing.
  ArchiveStatus Parent(const std::vector<std::string>& components, const std::string& shown,
                       int& fd) {
    std::string path;
    // Each level is opened relative to the previous descriptor, so no path is looked up by name
    // from the target again. For a name with one component the loop does not run and the target
    // itself is the parent.
    int current = open_[""];
    for (size_t i = 0; i + 1 < components.size(); ++i) {
      path += "/" + components[i];
      // Directories entered for an earlier entry are reused: a second entry under sub finds "/sub"
      // already in the map.
      auto found = open_.find(path);
      if (found != open_.end()) {
        current = found->second;
        continue;
      }
      // EEXIST is accepted so an existing directory is reused; an existing non-directory then
      // fails in the openat below because of O_DIRECTORY.
      if (mkdirat(current, components[i].c_str(), 0755) != 0 && errno != EEXIST) {
        return CannotWrite(shown, errno);
      }
      // O_NOFOLLOW makes the open fail when the component is a symbolic link, even a link to a
      // directory.
      const int next =
          openat(current, components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) {
        const int error = errno;
        // A symbolic link where a directory should be could lead anywhere.
        struct stat link {};
        // The link check runs only after the open has failed, turning that case into kUnsafeName;
        // any other cause keeps the saved errno.
        if (fstatat(current, components[i].c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(link.st_mode)) {
          return UnsafeName(shown);
        }
        return CannotWrite(shown, error);
      }
      // Stored under the slash-joined key, such as "/sub/dir", which matches the key built for
      // later entries.
      open_[path] = next;
      current = next;
    }
    // fd is borrowed: it stays owned by the tree and the caller must not close it.
    fd = current;
    return ArchiveStatus::Ok();
  }

 private:
  std::map<std::string, int> open_;
};

// One temporary file: the directory descriptor it lives in (owned by DirectoryTree), its temporary
// and final names within that directory, and the name used in messages.
struct Written {
  int directory;
  std::string temporary;
  std::string final;
  std::string shown;
};

// Temporary files not yet renamed are removed when extraction fails.
class WrittenFiles {
 public:
  ~WrittenFiles() {
    // Runs on every way out of the extraction; after RenameAll succeeds the list is empty, so
    // nothing is unlinked.
    for (const Written& file : files_) unlinkat(file.directory, file.temporary.c_str(), 0);
  }
  void Add(Written file) { files_.push_back(std::move(file)); }
  ArchiveStatus RenameAll(std::vector<std::string>* extracted) {
    // Renames happen in entry order. If one fails, the files before it are already in place and
    // the rest are unlinked by the destructor.
    while (!files_.empty()) {
      const Written& file = files_.front();
      if (renameat(file.directory, file.temporary.c_str(), file.directory, file.final.c_str()) !=
          0) {
        return CannotWrite(file.shown, errno);
      }
      if (extracted) extracted->push_back(file.shown);
      // Each file leaves the list once it is renamed, so the destructor only touches names that
      // are still temporary.
      files_.erase(files_.begin());
    }
    return ArchiveStatus::Ok();
  }

 private:
  std::vector<Written> files_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  // write may accept fewer bytes than asked; the loop carries on from where it stopped and retries
  // after EINTR.
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string TemporaryName() {
  static unsigned counter = 0;
  // The process id plus a counter within the process keeps names apart across concurrent
  // extractions; the leading dot hides them from plain listings.
  return ".rure-extract." + std::to_string(getpid()) + "." + std::to_string(++counter);
}

}  // namespace

std::vector<std::string> SafeNameComponents(std::string_view storedName) {
  std::vector<std::string> components;
  // Absolute names, with either separator, are refused outright.
  if (storedName.empty() || storedName.front() == '/' || storedName.front() == '\\') return {};
  std::string current;
  // finish closes one component. Empty components and "." are dropped; ".." or an overlong
  // component refuses the whole name; the rest are converted from the code page to UTF-8.
  auto finish = [&]() {
    if (current.empty() || current == ".") {
      current.clear();
      return true;
    }
    if (current == ".." || current.size() > kMaxComponentLength) return false;
    components.push_back(platform::AnsiToUtf8(current));
    current.clear();
    return true;
  };
  for (char c : storedName) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes include NUL, so an embedded zero byte is refused; ":" is refused anywhere in
    // the name, as in "a:b".
    if (byte < 0x20 || byte == 0x7F || c == ':') return {};
    if (c == '/' || c == '\\') {
      if (!finish()) return {};
    } else {
      current += c;
    }
  }
  // The last component has no trailing separator, so it is finished here. A name made only of "."
  // and separators ends with no components, which callers treat as refusal.
  if (!finish()) return {};
  return components;
}

ArchiveStatus ReadArchiveFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  auto cannotRead = [&](int error) {
    return ArchiveStatus::Fail(ArchiveError::kCannotRead, "Die Datei \"" + path +
                                                              "\" kann nicht gelesen werden: " +
                                                              std::strerror(error));
  };
  if (fd < 0) return cannotRead(errno);
  struct stat info {};
  // Only regular files are read; a directory or device is reported with EINVAL.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    close(fd);
    return cannotRead(error);
  }
  // The size is checked before allocating, so an oversized file is never read into memory.
  if (static_cast<uint64_t>(info.st_size) > limit) {
    close(fd);
    return ArchiveStatus::Fail(ArchiveError::kTooLarge,
                               "Die Datei \"" + path + "\" ist größer als " +
                                   std::to_string(limit) + " Bytes");
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 before the expected size means the file got shorter after fstat; this is
    // reported as EIO.
    if (got <= 0) {
      const int error = got < 0 ? errno : EIO;
      close(fd);
      return cannotRead(error);
    }
    done += static_cast<size_t>(got);
  }
  close(fd);
  return ArchiveStatus::Ok();
}

ArchiveStatus ExtractInfoArchive(const std::string& archivePath, const std::string& directory,
                                 const ExtractLimits& limits, std::vector<std::string>* extracted) {
  std::vector<uint8_t> bytes;
  if (ArchiveStatus status = ReadArchiveFile(archivePath, limits.archiveBytes, bytes);
      !status.ok()) {
    return status;
  }
  // Only the last path segment names the archive in messages: "/tmp/t101.gz" shows as "t101.gz".
  const size_t slash = archivePath.find_last_of('/');
  const std::string fileName =
      slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
  return ExtractInfoArchiveBytes(bytes, fileName, directory, limits, extracted);
}

ArchiveStatus ExtractInfoArchiveBytes(const std::vector<uint8_t>& bytes, std::string_view fileName,
                                      const std::string& directory, const ExtractLimits& limits,
                                      std::vector<std::string>* extracted) {
  // Checked here too because callers can pass bytes already in memory directly.
  if (bytes.size() > limits.archiveBytes) {
    return ArchiveStatus::Fail(ArchiveError::kTooLarge,
                               "Die Datei \"" + std::string(fileName) + "\" ist größer als " +
                                   std::to_string(limits.archiveBytes) + " Bytes");
  }
  InfoArchive archive;
  if (ArchiveStatus status = ReadInfoArchive(bytes, fileName, archive); !status.ok()) {
    return status;
  }
  // Every name is judged, and the declared sizes added up, before anything
  // is written.
  std::vector<std::vector<std::string>> names;
  uint64_t total = 0;
  for (const ArchiveEntry& entry : archive.entries) {
    names.push_back(SafeNameComponents(entry.name));
    if (names.back().empty()) return UnsafeName(platform::AnsiToUtf8(entry.name));
    // Adds up the declared uncompressed sizes: two 600-byte entries give 1200, which is over a
    // limit of 1000.
    total += entry.uncompressedSize;
  }
  if (total > limits.totalBytes) {
    return ArchiveStatus::Fail(ArchiveError::kTooLarge,
                               "Das Archiv würde " + std::to_string(total) +
                                   " Bytes ergeben, mehr als die erlaubten " +
                                   std::to_string(limits.totalBytes));
  }

  // The target is opened only after every check has passed, so a refused archive leaves it
  // untouched.
  const int root = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return CannotWrite(directory, errno);
  DirectoryTree tree(root);
  // Declared after tree so it is destroyed first: its destructor unlinks temporaries through
  // directory descriptors the tree still holds open.
  WrittenFiles written;
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    std::string shown;
    // shown joins the UTF-8 components with "/", the form used in messages and in extracted.
    for (const std::string& component : names[i]) shown += (shown.empty() ? "" : "/") + component;
    int parent = -1;
    if (ArchiveStatus status = tree.Parent(names[i], shown, parent); !status.ok()) return status;
    const std::string temporary = TemporaryName();
    // O_EXCL together with O_NOFOLLOW refuses any file or link that already has the temporary
    // name.
    const int fd = openat(parent, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return CannotWrite(shown, errno);
    // Registered before any data is written, so a failure during expansion still removes the
    // partial file.
    written.Add({parent, temporary, names[i].back(), shown});
    ArchiveStatus status = ExpandEntry(
        bytes, archive.header, archive.entries[i], [&](std::span<const uint8_t> data) {
          // Each chunk is written as ExpandEntry hands it over; a failed write comes back as a
          // kCannotWrite status from the callback.
          if (!WriteAll(fd, data.data(), data.size())) return CannotWrite(shown, errno);
          return ArchiveStatus::Ok();
        });
    // fsync runs before any rename, so the data has reached storage before it replaces the
    // previous file.
    if (status.ok() && fsync(fd) != 0) status = CannotWrite(shown, errno);
    // close is checked as well, but an earlier error stays the reported status.
    if (close(fd) != 0 && status.ok()) status = CannotWrite(shown, errno);
    if (!status.ok()) return status;
  }
  // Only now are old files replaced; extracted receives each name as its rename succeeds, in entry
  // order.
  return written.RenameAll(extracted);
}

}  // namespace rure::online
