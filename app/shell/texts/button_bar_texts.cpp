/*
 * Maps a layout and a language to two captions by lookup in constant tables. Each Words array
 * holds one caption per language in the order named in the comment, and kLayouts picks the left
 * and right array for each tLayout value. Single-button layouts take their left caption from
 * kNone, whose entries are all empty views.
 */
#include "app/shell/texts/button_bar_texts.h"

#include <array>

namespace rure::shell {
namespace {

using Words = std::array<std::string_view, dialog_texts::kButtonBarLanguageCount>;

// German, English, French, Italian, Spanish, Dutch, Swedish.
constexpr Words kOk = {"OK", "OK", "OK", "OK", "OK", "OK", "OK"};
// Letters outside ASCII are written as Windows-1252 byte escapes.
constexpr Words kCancel = {"Abbrechen", "Cancel", "Annuler", "Annulla",
                           "Cancelar", "Afbreken", "Avbryt"};
constexpr Words kRepeat = {"Wiederholen", "Repeat", "R\xE9p\xE9ter", "Ripeti",
                           "Repetir", "Herhalen", "Repetera"};
constexpr Words kYes = {"Ja", "Yes", "Oui", "S\xEC", "Si", "Ja", "Ja"};
constexpr Words kNo = {"Nein", "No", "Non", "No", "No", "Nee", "Nej"};
// The literal is split after the escape because "e" is a hex digit and would otherwise be read as
// part of the escape.
constexpr Words kClose = {"Schlie\xDF" "en", "Close", "Fermer", "Chiudi",
                          "Cerrar", "Afsluiten", "Sluta"};
constexpr Words kPrint = {"Drucken", "Print", "Imprimer", "Stampa",
                          "Imprimir", "Drukken", "Tryck"};
constexpr Words kIgnore = {"Ignorieren", "Ignore", "Ignorer", "Ignora",
                           "Ignorar", "Ignoreren", "Ignorera"};
constexpr Words kNone = {};

struct LayoutWords {
  const Words* left;
  const Words* right;
};

// The entries must follow the order of tLayout's enumerators, because the enum value is used as
// the index.
constexpr std::array<LayoutWords, 7> kLayouts = {{
    {&kOk, &kCancel},      // laOkAbbrechen
    {&kYes, &kNo},         // laJaNein
    {&kNone, &kOk},        // laOk
    {&kNone, &kClose},     // laSchliessen
    {&kRepeat, &kCancel},  // laWiederholenAbbrechen
    {&kPrint, &kCancel},   // laDruckenAbbrechen
    {&kRepeat, &kIgnore},  // laWiederholenIgnorieren
}};

}  // namespace

ButtonBarCaptions ButtonBarCaptionsOf(tLayout layout, dialog_texts::TLanguage language) {
  // at() throws std::out_of_range for a layout value outside 0 to 6 instead of reading past the
  // table.
  const LayoutWords& words = kLayouts.at(static_cast<size_t>(layout));
  // The language value itself indexes each Words array, so the enumerators from lcDeutsch to
  // lcSvensk must count in the same order as the columns. Any other value, such as 9, gives
  // German.
  int index = language >= dialog_texts::lcDeutsch && language <= dialog_texts::lcSvensk
                  ? language
                  : dialog_texts::lcDeutsch;
  return {(*words.left)[index], (*words.right)[index]};
}

}  // namespace rure::shell
