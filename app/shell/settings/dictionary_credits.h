// Where the installed dictionaries come from and under which licences, for
// the about box: each dictionary's section names the Debian package it was
// built from (value `Package`, written by the dictionary builder), and the
// package's copyright file (/usr/share/doc/<package>/copyright, in Debian's
// machine-readable format) gives the upstream name, source and licences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::shell {

struct DictionaryCredit {
  std::string section;   // registry section (Windows-1252)
  std::string language;  // TextF (Windows-1252)
  std::string package;   // Debian package; empty when the builder did not say
  std::string upstream;  // "Upstream-Name", e.g. "FreeDict"
  std::string source;    // "Source", an address
  std::vector<std::string> licences;  // distinct "License" names, in file order
};

// The upstream name, source and licences of a copyright file's text.
void ReadCopyrightText(std::string_view text, DictionaryCredit& credit);

// One credit per installed dictionary, in the order of the dictionary list;
// `docDirectory` holds the packages' documentation folders.
std::vector<DictionaryCredit> InstalledDictionaryCredits(
    const std::string& docDirectory = "/usr/share/doc");

// The credits as lines of text for the about box:
// "Englisch: Ding (trans-de-en), GPL-2+ - https://..."
std::string CreditLines(const std::vector<DictionaryCredit>& credits);

}  // namespace rure::shell
