// rure-infoarchive: makes, lists and extracts info archives, the format in
// which the program downloads the maker's info picture.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/online/archive_date.h"
#include "app/online/info_archive_reader.h"
#include "app/online/info_archive_writer.h"
#include "app/online/safe_extraction.h"
#include "platform/code_page.h"

namespace {

using rure::online::ArchiveStatus;

// Printed after every argument error and for --help. The exit statuses listed here are kDone,
// kRefused and kWrongArguments below.
constexpr const char* kUsage =
    "Usage:\n"
    "  rure-infoarchive create ARCHIVE FILE... [--store]\n"
    "      Writes an info archive of the files, each under its own name without\n"
    "      its directory. Blocks are compressed unless --store is given or\n"
    "      compression would not make them smaller.\n"
    "  rure-infoarchive list ARCHIVE\n"
    "      Shows the archive's header and its files.\n"
    "  rure-infoarchive extract ARCHIVE DIR\n"
    "      Extracts every file into DIR, refusing names that would leave it.\n"
    "  rure-infoarchive --help\n"
    "Exit status: 0 done, 1 the archive or a file was refused, 2 wrong arguments.\n";

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kWrongArguments = 2;

// Any archive failure is printed with its numbered message and maps to exit status 1.
int Fail(const ArchiveStatus& status) {
  std::cerr << "rure-infoarchive: " << rure::online::NumberedMessage(status) << "\n";
  return kRefused;
}

// Prints the reason followed by the whole usage text and gives exit status 2.
int WrongArguments(const std::string& why) {
  std::cerr << "rure-infoarchive: " << why << "\n" << kUsage;
  return kWrongArguments;
}

// Writes to PATH.tmp first and renames that to PATH only after both the write and the close
// succeeded. On any failure the temporary file is removed. The message names the temporary file
// for open and write failures, and the target for a failed rename.
ArchiveStatus WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  auto cannot = [&](const std::string& name) {
    std::remove(temporary.c_str());
    return ArchiveStatus::Fail(rure::online::ArchiveError::kCannotWrite,
                               "Die Datei \"" + name + "\" kann nicht geschrieben werden");
  };
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return cannot(temporary);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is evaluated before the write result, so the handle is closed after a short write too.
  if (std::fclose(file) != 0 || !written) return cannot(temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return cannot(path);
  return ArchiveStatus::Ok();
}

// Options may stand anywhere among the paths. The first other word is the archive and the rest are
// the files, so "create a.ia --store x.txt" stores x.txt uncompressed.
int Create(const std::vector<std::string>& args) {
  bool store = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--store") {
      store = true;
    } else if (arg.starts_with("--")) {
      return WrongArguments("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  // Two paths is the minimum: the archive plus one file.
  if (paths.size() < 2) return WrongArguments("create needs an archive and at least one file");
  std::vector<rure::online::ArchiveSource> files;
  for (size_t i = 1; i < paths.size(); ++i) {
    rure::online::ArchiveSource source;
    if (ArchiveStatus status = rure::online::ReadArchiveFile(paths[i], 0xFFFFFFFFu, source.data);
        !status.ok()) {
      return Fail(status);
    }
    struct stat info {};
    stat(paths[i].c_str(), &info);
    source.date = rure::online::ArchiveDateOf(info.st_mtime);
    // Only the file name goes into the archive, without its directory, converted from UTF-8 to the
    // ANSI code page. Files with the same name in different directories therefore get the same
    // entry name.
    source.name = platform::Utf8ToAnsi(std::filesystem::path(paths[i]).filename().string());
    std::cout << "  " << paths[i] << " (" << source.data.size() << " Bytes)\n";
    files.push_back(std::move(source));
  }
  // The identifier is the current time in seconds, cast to 32 bits.
  const std::vector<uint8_t> bytes = rure::online::BuildInfoArchive(
      files, {.store = store, .identifier = static_cast<uint32_t>(std::time(nullptr))});
  if (ArchiveStatus status = WriteAtomically(paths[0], bytes); !status.ok()) return Fail(status);
  std::cout << paths[0] << ": " << files.size() << " Dateien, " << bytes.size() << " Bytes\n";
  return kDone;
}

// Reads the whole archive into memory, then parses its header and entries. A failure at either
// step gives exit status 1.
int List(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (ArchiveStatus status = rure::online::ReadArchiveFile(path, 0xFFFFFFFFu, bytes); !status.ok()) {
    return Fail(status);
  }
  rure::online::InfoArchive archive;
  const std::string name = std::filesystem::path(path).filename().string();
  if (ArchiveStatus status = rure::online::ReadInfoArchive(bytes, name, archive); !status.ok()) {
    return Fail(status);
  }
  const auto& header = archive.header;
  // int{} makes the flags print as a number even if their type is char-sized.
  std::cout << "Version " << header.version << ", Kennung " << header.identifier
            << ", Blockgröße " << header.blockSize << ", Teil " << header.segment
            << ", Flags " << int{header.flags} << ", " << archive.entries.size() << " Dateien\n";
  if (!header.comment.empty()) {
    std::cout << "Kommentar: " << platform::AnsiToUtf8(header.comment) << "\n";
  }
  // Each line shows the uncompressed and the stored size right-aligned in ten columns, then the
  // date, then the name converted back to UTF-8.
  for (const auto& entry : archive.entries) {
    std::printf("%10u %10u  %s  %s\n", entry.uncompressedSize, entry.storedSize,
                rure::online::FormatArchiveDate(entry.date).c_str(),
                platform::AnsiToUtf8(entry.name).c_str());
  }
  return kDone;
}

// The error_code overload keeps create_directories from throwing when the directory cannot be
// made.
int Extract(const std::string& archive, const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  std::vector<std::string> extracted;
  // The empty braces pass default options. The extracted names are printed only after the whole
  // extraction has succeeded.
  const ArchiveStatus status = rure::online::ExtractInfoArchive(archive, directory, {}, &extracted);
  if (!status.ok()) return Fail(status);
  for (const std::string& name : extracted) std::cout << "  " << name << "\n";
  std::cout << extracted.size() << " Dateien nach " << directory << "\n";
  return kDone;
}

}  // namespace

// --help or -h anywhere among the arguments wins over any command and any wrong word. Otherwise
// the first argument selects the command and the rest go to it.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return WrongArguments("a command is missing");
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return kDone;
    }
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "create") return Create(rest);
  if (command == "list") {
    // list and extract check their argument counts here, while create checks its own.
    if (rest.size() != 1) return WrongArguments("list needs one archive");
    return List(rest[0]);
  }
  if (command == "extract") {
    if (rest.size() != 2) return WrongArguments("extract needs an archive and a directory");
    return Extract(rest[0], rest[1]);
  }
  return WrongArguments("unknown command " + command);
}
