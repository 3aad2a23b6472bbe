#include "app/cli/take_over_program.h"

#include <memory>

#include "app/cli/dictionary_choice.h"
#include "app/lookup/lookup_session.h"
#include "app/lookup/start_lookup.h"
#include "app/shell/settings/settings.h"
#include "app/shell/settings/settings_trainer.h"
#include "app/shell/texts/dialog_texts.h"
#include "app/shell/texts/format_text.h"
#include "app/trainer/take_over_flow.h"
#include "formats/dialog_texts/orrery_dialog_text_table.h"
#include "platform/code_page.h"
#include "tables/orrery_env.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace rure::cli {
namespace {

constexpr const char* kProductName = "Valdo";
constexpr int kNoticeCaption = 5006;
constexpr int kProblemCaption = 5007;
constexpr int kWriteProtectedText = 12501;

void PrintProblem(std::ostream& err, const std::string& ansiText) {
  err << "rureredaded: " << platform::AnsiToUtf8(ansiText) << '\n';
}

}  // namespace

int RunTakeOver(const TakeOverArguments& arguments, std::ostream& out, std::ostream& err) {
  orrery::TOrreryEnv environment;
  environment.Century = false;
  environment.ErrorLevel = 0;
  try {
    const shell::Settings settings = shell::ReadSettings();
    shell::DialogTexts texts(std::make_unique<dialog_texts::OrreryDialogTextTable>(),
                             settings.program + "Data");
    texts.LoadDialogLanguage(std::string(1, settings.languageLetter));

    orrery::TOrreryTable dictionary("Woerterbuch");
    const std::optional<std::string> section =
        arguments.section ? std::optional(platform::Utf8ToAnsi(*arguments.section)) : std::nullopt;
    const DictionaryChoice choice =
        ChooseDictionary(section, settings.section, settings.cd, dictionary);
    if (!choice.opened) {
      PrintProblem(err, choice.noDictionaryInstalled ? texts.LookupText(98050) : choice.problem);
      return kTakeOverCannotRun;
    }

    lookup::LookupSession session;
    session.lookupText = [&texts](int number, std::string_view fallback) {
      return texts.LookupText(number, fallback);
    };
    session.wordTypeNames.Load(session.lookupText);
    session.dictionary = &dictionary;
    session.textM = choice.state.textM;
    session.textF = choice.state.textF;
    session.kind = choice.kind;
    session.showLatinForms = settings.latGen;
    session.searchSide = arguments.side.value_or(settings.part) == 2 ? dictionary::Side::kForeign
                                                                     : dictionary::Side::kMother;
    session.showNotice = [](const std::string&) {};
    session.editText = platform::Utf8ToAnsi(arguments.word);
    lookup::StartLookup(session);

    trainer::TakeOverSource source;
    for (const lookup::ResultRow& row : session.results.Rows()) source.resultLines.push_back(row.text);
    source.selectedRow = arguments.row - 1;
    if (source.selectedRow < session.results.Count()) {
      source.selectedWordType = session.results.Row(source.selectedRow).datum;
    }
    source.searchDirection = session.searchSide == dictionary::Side::kMother ? 1 : 2;
    source.languageName1 = session.textM;
    source.languageName2 = session.textF;

    const std::optional<shell::VocabularyTrainer> trainer = shell::FindVocabularyTrainer();
    trainer::TakeOverCommand command(trainer ? trainer->collectionFolder : std::string());
    bool refused = false;
    bool collectionFound = false;
    trainer::TakeOverPorts ports;
    ports.notice = [&](const trainer::Notice& notice) {
      refused = true;
      const int caption = notice.problem ? kProblemCaption : kNoticeCaption;
      const std::string text = shell::ExpandPlaceholders(texts.LookupText(notice.text),
                                                         {kProductName});
      err << platform::AnsiToUtf8(texts.LookupText(caption) + ": " + text) << '\n';
    };
    ports.choose = [&](const std::vector<trainer::CollectionGroup>& groups,
                       trainer::CollectionChoice& chosen) {
      for (const trainer::CollectionGroup& group : groups) {
        for (const trainer::CollectionEntry& collection : group.collections) {
          if (collection.file == arguments.collection) collectionFound = true;
        }
      }
      if (!collectionFound) return false;
      chosen.SelectCollection(arguments.collection);
      bool listed = false;
      for (const trainer::LessonSlot& lesson : chosen.ListedLessons()) {
        listed = listed || lesson.number == arguments.lesson;
      }
      const std::optional<trainer::Notice> refusal = chosen.Confirm(listed ? arguments.lesson : 0);
      if (!refusal) return true;
      if (refusal->text == 0) {
        refused = true;
        err << platform::AnsiToUtf8(texts.LookupText(kNoticeCaption) + ": " +
                                    texts.LookupText(kWriteProtectedText))
            << '\n';
      } else if (!listed) {
        refused = true;
        err << "rureredaded: collection " << arguments.collection << " has no lesson "
            << arguments.lesson << '\n';
      } else {
        ports.notice(*refusal);
      }
      return false;
    };
    ports.soundNumbers = trainer::DictionarySoundNumbers(dictionary, session.textF);
    command.Run(source, ports);
    if (refused) return kTakeOverRefused;
    if (command.TreeFilled() && !collectionFound) {
      err << "rureredaded: no collection " << arguments.collection << " for "
          << platform::AnsiToUtf8(session.textF) << " (see rure-collection list)\n";
      return kTakeOverCannotRun;
    }
    std::string s1, s2;
    trainer::SplitResultLine(source.resultLines[static_cast<size_t>(source.selectedRow)],
                             source.searchDirection, s1, s2);
    out << platform::AnsiToUtf8(s1) << " | " << platform::AnsiToUtf8(s2) << '\n';
    return kCardWritten;
  } catch (const std::exception& error) {
    PrintProblem(err, error.what());
    return kTakeOverCannotRun;
  }
}

}  // namespace rure::cli
