// rure-collection: vocabulary collections for the dictionary's take-over,
// made and read without the trainer program.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/registry_store.h"
#include "tables/orrery_env.h"
#include "tools/collection/collection_files.h"

namespace {

using namespace rure::collection;

// The registry key whose text value "Program" holds the trainer directory. init writes it, and
// every other command falls back to it when --dir is absent.
constexpr const char* kTrainerKey = "Software\\Zarnik\\Valdo\\Vocabulary";

// Printed to stdout for --help and to stderr after every usage error. The create line here shows
// --group and --title as required, but Run accepts both as optional.
constexpr const char* kUsage =
    "Usage: rure-collection [--dir DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "Vocabulary collections that the dictionary's take-over writes cards into.\n"
    "Without --dir the trainer directory registered as the trainer's Program is used.\n"
    "\n"
    "Commands:\n"
    "  init DIR                 make DIR a trainer directory (DIR/Voc/INHALT.DBF) and\n"
    "                           register it as the trainer's Program\n"
    "  create NAME --language TEXT --group GROUP --title TITLE\n"
    "                           add a collection (NAME: 1 to 7 letters or digits;\n"
    "                           TEXT: the foreign language as the dictionary names it)\n"
    "  add-lesson NAME TITLE    add a lesson; prints its number\n"
    "  list                     the collections: name, language, group, title\n"
    "  lessons NAME             the lessons: number, name, cards in boxes 1 to 7\n"
    "  cards NAME [--lesson N]  the cards: number, lesson, box, word type, front, back\n"
    "  export NAME FILE.tsv     the cards as tab-separated UTF-8 text (front, back, tags)\n"
    "  --help                   this text\n";

// Exit code 1 marks a failed operation; Usage returns 2 for a malformed command line.
int Fail(const std::string& message) {
  std::fprintf(stderr, "rure-collection: %s\n", message.c_str());
  return 1;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "rure-collection: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

// Returns an empty text when the value is missing or is not of text type; Run treats that as no
// trainer directory.
std::string RegisteredDirectory() {
  platform::RegistryStore registry(platform::DefaultRegistryPath());
  auto value = registry.ReadValue(kTrainerKey, "Program");
  return value && value->type == platform::RegistryType::kText ? value->text : std::string();
}

// The value following option `name` in args (removed with it); empty when
// the option is absent.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  // Only the first occurrence is taken; a repeated option stays in args and usually fails the
  // caller's argument count check. Example: {"list","--dir","/t"} yields "/t" and leaves {"list"}.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    // An option given as the last argument, with no value, is the only false case. An absent
    // option returns true below with value untouched.
    if (i + 1 >= args.size()) return false;
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return true;
}

// Callers ignore the result; a failed write shows up instead through ferror in Finish.
bool Print(const std::string& line) {
  return std::fputs(line.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF;
}

int Finish() {
  // Flushing first makes buffered write errors visible, so a failed output gives exit 1 instead of
  // a silent 0.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Fail("cannot write the output");
  return 0;
}

int Run(std::vector<std::string> args) {
  std::string directory;
  // --dir is taken out before the command is picked, so it may stand before or after the command
  // and its arguments.
  if (!TakeOption(args, "--dir", directory)) return Usage("--dir needs a directory");
  if (args.empty()) return Usage("no command given");
  const std::string command = args[0];
  args.erase(args.begin());

  if (command == "init") {
    if (args.size() != 1) return Usage("init takes one directory");
    // Made absolute and normalized so the registered path does not depend on the working directory
    // of later runs. --dir plays no part in init.
    const std::string target = std::filesystem::absolute(args[0]).lexically_normal().string();
    if (std::string failure = InitTrainerDirectory(target); !failure.empty()) return Fail(failure);
    platform::RegistryStore registry(platform::DefaultRegistryPath());
    // The path is registered with a trailing "/" appended.
    if (!registry.WriteText(kTrainerKey, "Program", target + "/")) {
      return Fail("cannot register " + target + " in " + registry.file_path());
    }
    Print("trainer directory " + target + " registered");
    return Finish();
  }

  // Needed by every command but init; an explicit --dir wins over the registry.
  if (directory.empty()) directory = RegisteredDirectory();
  if (directory.empty()) {
    return Fail("no trainer directory: run \"rure-collection init DIR\" or give --dir DIR");
  }
  const std::string folder = CollectionFolder(directory);

  if (command == "create") {
    NewCollection collection;
    // The options are removed before the count check, so exactly NAME must remain. Only --language
    // is required; --group and --title may be absent and then stay empty.
    if (!TakeOption(args, "--language", collection.language) ||
        !TakeOption(args, "--group", collection.group) ||
        !TakeOption(args, "--title", collection.title) || args.size() != 1 ||
        collection.language.empty()) {
      return Usage("create takes NAME --language TEXT [--group GROUP] [--title TITLE]");
    }
    collection.name = args[0];
    // An empty or omitted title becomes the collection's name.
    if (collection.title.empty()) collection.title = collection.name;
    if (std::string failure = CreateCollection(folder, collection); !failure.empty()) {
      return Fail(failure);
    }
    return Finish();
  }
  if (command == "add-lesson") {
    if (args.size() != 2) return Usage("add-lesson takes NAME TITLE");
    int number = 0;
    if (std::string failure = AddLesson(folder, args[0], args[1], number); !failure.empty()) {
      return Fail(failure);
    }
    // The number AddLesson chose is the command's only output.
    Print(std::to_string(number));
    return Finish();
  }
  if (command == "list") {
    if (!args.empty()) return Usage("list takes no arguments");
    std::vector<ListedCollection> collections;
    if (std::string failure = ListCollections(folder, collections); !failure.empty()) {
      return Fail(failure);
    }
    for (const ListedCollection& c : collections) {
      // Tab-separated so that names with blanks stay in one column.
      Print(c.file + "\t" + c.language + "\t" + c.group + "\t" + c.title);
    }
    return Finish();
  }
  if (command == "lessons") {
    if (args.size() != 1) return Usage("lessons takes NAME");
    std::vector<rure::trainer::LessonSlot> lessons;
    if (std::string failure = ReadLessons(folder, args[0], lessons); !failure.empty()) {
      return Fail(failure);
    }
    for (const auto& lesson : lessons) {
      // Lesson names are converted from the stored code page to UTF-8, and one column follows for
      // each entry of boxes.
      std::string line = std::to_string(lesson.number) + "\t" + platform::AnsiToUtf8(lesson.name);
      for (int box : lesson.boxes) line += "\t" + std::to_string(box);
      Print(line);
    }
    return Finish();
  }
  if (command == "cards") {
    std::string lessonText;
    if (!TakeOption(args, "--lesson", lessonText) || args.size() != 1) {
      return Usage("cards takes NAME [--lesson N]");
    }
    int lesson = 0;
    // An empty value, including an explicit --lesson "", leaves lesson at 0, which ReadCards takes
    // as all lessons.
    if (!lessonText.empty()) {
      char* end = nullptr;
      const long value = std::strtol(lessonText.c_str(), &end, 10);
      // Rejects trailing characters ("5x"), zero, negatives and values above 200; "12" gives
      // lesson 12.
      if (*end != '\0' || value < 1 || value > 200) return Usage("--lesson takes 1 to 200");
      lesson = static_cast<int>(value);
    }
    std::vector<Card> cards;
    if (std::string failure = ReadCards(folder, args[0], lesson, cards); !failure.empty()) {
      return Fail(failure);
    }
    for (const Card& card : cards) {
      // The columns are number, lesson, box and word type, then s2 as the front and s1 as the
      // back, each converted to UTF-8. One column per recording number follows.
      std::string line = std::to_string(card.number) + "\t" + std::to_string(card.lesson) + "\t" +
                         std::to_string(card.box) + "\t" + std::to_string(card.wordType) + "\t" +
                         platform::AnsiToUtf8(card.s2) + "\t" + platform::AnsiToUtf8(card.s1);
      for (int recording : card.recordings) line += "\t" + std::to_string(recording);
      Print(line);
    }
    return Finish();
  }
  if (command == "export") {
    if (args.size() != 2) return Usage("export takes NAME FILE.tsv");
    if (std::string failure = ExportCards(folder, args[0], args[1]); !failure.empty()) {
      return Fail(failure);
    }
    return Finish();
  }
  // Reached only when no command matched; init was handled earlier, before the directory check.
  return Usage("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // --help or -h anywhere, even as an option's value, prints the usage and exits 0 before anything
  // else runs.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // The environment lives on main's stack for the whole of Run. Its ErrorLevel is set to 0 before
  // any command runs.
  orrery::TOrreryEnv environment;
  environment.ErrorLevel = 0;
  return Run(std::move(args));
}
