// The alias a table is opened under: a name of at most 8 letters A to Z and
// "_", unique among the engine's open tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orrery {

// The file name of tableName without directory and extension, upper-cased,
// cut to 8 characters, every character outside A to Z replaced by "_":
// "C:\DATA\DE2EN.DBF" gives "DE_EN".
std::string AliasBase(std::string_view tableName);

// The base itself when it is free, else the first free of the numbered
// aliases: for n = 1, 2, ... the alias so far keeps its first 8 - (digits of
// n) characters and gets n appended (ABCDEFGH, ABCDEFG1, ABCDEFG2, ...).
std::string FreeAlias(std::string_view base, const std::function<bool(const std::string&)>& taken);

}  // namespace orrery
