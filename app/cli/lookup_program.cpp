/*
 * Carries out a parsed terminal lookup. It reads the settings, loads the dialog texts in the
 * settings' language and builds a `LookupSession`. It then either lists the dictionaries, or
 * chooses and opens one and runs a lookup or reverse search. Arguments arrive in UTF-8 and are
 * converted with `Utf8ToAnsi` before they reach the session or registry; everything printed goes
 * back through `AnsiToUtf8` in `PrintLine`. Rows go to `out`, messages to `err`. Missing
 * dictionaries, open failures and engine errors thrown inside the `try` all return
 * `kCannotLookUp`.
 */
#include "app/cli/lookup_program.h"

#include <memory>
#include <string>
#include <vector>

#include "app/cli/dictionary_choice.h"
#include "app/lookup/lookup_session.h"
#include "app/lookup/reverse_search.h"
#include "app/lookup/start_lookup.h"
#include "app/shell/settings/dictionary_discovery.h"
#include "app/shell/settings/settings.h"
#include "app/shell/settings/settings_startup.h"
#include "app/shell/texts/dialog_texts.h"
#include "formats/dialog_texts/orrery_dialog_text_table.h"
#include "platform/code_page.h"
#include "tables/orrery_env.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace rure::cli {
namespace {

constexpr lookup::NumberedText kNoticeCaption{5006, "Hinweis"};

void PrintLine(std::ostream& stream, const std::string& ansiText) {
  stream << platform::AnsiToUtf8(ansiText) << '\n';
}

// A message in the program's message-dialog form: "Caption: text".
void PrintMessage(std::ostream& stream, const std::string& caption, const std::string& text) {
  PrintLine(stream, caption + ": " + text);
}

// A problem of this program; the table component separates the lines of its
// messages with carriage returns, which a terminal shows as line breaks.
void PrintProblem(std::ostream& stream, std::string text) {
  // Carriage returns become newlines; a bare carriage return on a terminal would overwrite the
  // start of the line.
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  PrintLine(stream, "rureredaded: " + text);
}

int PrintRows(const std::vector<std::string>& rows, std::ostream& out) {
  for (const std::string& row : rows) PrintLine(out, row);
  // The exit status depends only on whether any row exists.
  return rows.empty() ? kNothingFound : kRowsFound;
}

int Lookup(const LookupArguments& arguments, lookup::LookupSession& session, std::ostream& out,
           std::ostream& err) {
  std::vector<std::string> notices;
  // Notices are collected during the lookup and printed to standard error afterwards, so standard
  // output holds only rows and the hit-count line.
  session.showNotice = [&notices](const std::string& text) { notices.push_back(text); };
  session.wordTypeFilter = arguments.filter;
  session.editText = platform::Utf8ToAnsi(arguments.word);
  if (arguments.automatic) {
    lookup::AutomaticLookup(session);
  } else {
    lookup::StartLookup(session);
  }
  std::vector<std::string> rows;
  for (const lookup::ResultRow& row : session.results.Rows()) rows.push_back(row.text);
  const int status = PrintRows(rows, out);
  // The hit-count line is printed even when no row was found; it does not affect the status.
  PrintLine(out, session.hitCountLabel);
  for (const std::string& notice : notices) {
    PrintMessage(err, session.Text(kNoticeCaption), notice);
  }
  return status;
}

int ListDictionaries(const shell::Settings& settings, const lookup::LookupSession& session,
                     std::ostream& out, std::ostream& err) {
  shell::DictionaryList list;
  // Uses the same discovery as the dictionary choice but opens nothing; each entry is printed as
  // found.
  shell::FindDictionaries(list, settings.section, settings.cd);
  if (list.entries.empty()) {
    PrintMessage(err, session.Text(shell::kProblemCaption), session.Text(shell::kNoDictionaryText));
    return kCannotLookUp;
  }
  for (const std::string& entry : list.entries) PrintLine(out, entry);
  return kRowsFound;
}

// "rureredaded: dictionary Englisch, side 1 (Deutsch words) ..."
void AnnounceChoice(const std::string& section, const lookup::LookupSession& session,
                    bool fromSettings, std::ostream& err) {
  // The mother side is reported as 1; any other side is reported as 2.
  const int side = session.searchSide == dictionary::Side::kMother ? 1 : 2;
  std::string text = "rureredaded: dictionary " + section + ", side " + std::to_string(side) +
                     " (" + session.LanguageName(session.searchSide) + " words)";
  // The hint is added when `--section` or `--side` was left out, since at least one of them came
  // from the settings.
  if (fromSettings) text += ", as last used in the window; --section and --side choose others";
  PrintLine(err, text);
}

}  // namespace

int RunLookup(const LookupArguments& arguments, std::ostream& out, std::ostream& err,
              bool outputIsTerminal) {
  // The program's table environment: two-digit years, and engine errors
  // come back as results instead of being shown.
  orrery::TOrreryEnv environment;
  environment.Century = false;
  environment.ErrorLevel = 0;

  try {
    const shell::Settings settings = shell::ReadSettings();
    shell::DialogTexts texts(std::make_unique<dialog_texts::OrreryDialogTextTable>(),
                             settings.program + "Data");
    // The settings hold the language as one letter, turned into a one-character string here.
    texts.LoadDialogLanguage(std::string(1, settings.languageLetter));

    lookup::LookupSession session;
    session.lookupText = [&texts](int number, std::string_view fallback) {
      return texts.LookupText(number, fallback);
    };
    session.wordTypeNames.Load(session.lookupText);
    // `--list` returns before any dictionary table is created, after only the settings and texts
    // are loaded.
    if (arguments.mode == LookupMode::kList) return ListDictionaries(settings, session, out, err);

    orrery::TOrreryTable dictionary("Woerterbuch");
    // The section is converted to the program's code page, the form in which section names are
    // compared and reported.
    const std::optional<std::string> section =
        arguments.section ? std::optional(platform::Utf8ToAnsi(*arguments.section)) : std::nullopt;
    const DictionaryChoice choice =
        ChooseDictionary(section, settings.section, settings.cd, dictionary);
    // In this case `problem` is left empty, so the program's own caption and no-dictionary text
    // are printed instead.
    if (choice.noDictionaryInstalled) {
      PrintMessage(err, session.Text(shell::kProblemCaption), session.Text(shell::kNoDictionaryText));
      return kCannotLookUp;
    }
    if (!choice.opened) {
      PrintProblem(err, choice.problem);
      return kCannotLookUp;
    }

    session.dictionary = &dictionary;
    session.textM = choice.state.textM;
    session.textF = choice.state.textF;
    session.kind = choice.kind;
    session.showLatinForms = settings.latGen;
    // Without `--side`, the saved side is used. Only 2 selects the foreign side; any other saved
    // value, such as 0, searches side 1.
    const int side = arguments.side.value_or(settings.part);
    session.searchSide = side == 2 ? dictionary::Side::kForeign : dictionary::Side::kMother;
    if (outputIsTerminal) {
      // The announcement goes to standard error, and only when standard output is a terminal.
      AnnounceChoice(choice.section, session, !arguments.section || !arguments.side, err);
    }

    if (arguments.mode == LookupMode::kReverse) {
      // A reverse search prints its rows without a hit-count line.
      return PrintRows(
          lookup::ReverseSearch(session, platform::Utf8ToAnsi(arguments.word), session.searchSide),
          out);
    }
    return Lookup(arguments, session, out, err);
  } catch (const orrery::EOrreryError& error) {
    PrintProblem(err, error.what());
    return kCannotLookUp;
  }
}

}  // namespace rure::cli
