/*
 * Keeps the live environments in a function-local static list: the constructor appends to it and
 * the destructor removes from it, so FirstLocal scans them in order of creation. DatePictureOf
 * turns a C library date form into an engine date picture. EngineDateFormat uses it for
 * dfWinDefault, with the form taken from the current locale.
 */
#include "tables/orrery_env.h"

#include <langinfo.h>

#include <algorithm>
#include <vector>

namespace orrery {
namespace {

std::vector<TOrreryEnv*>& Registered() {
  static std::vector<TOrreryEnv*> environments;
  return environments;
}

}  // namespace

std::string DatePictureOf(const std::string& localeDateForm) {
  std::string picture;
  bool day = false, month = false, year = false;
  for (size_t i = 0; i < localeDateForm.size(); ++i) {
    char c = localeDateForm[i];
    // Ordinary characters, and a '%' that is the last character, are copied through unchanged.
    if (c != '%' || i + 1 == localeDateForm.size()) {
      picture += c;
      continue;
    }
    char conversion = localeDateForm[++i];
    // The E and O modifiers are skipped, so "%Ey" reads as "%y"; a modifier at the very end makes
    // the form unusable.
    if (conversion == 'E' || conversion == 'O') {
      if (i + 1 == localeDateForm.size()) return {};
      conversion = localeDateForm[++i];
    }
    switch (conversion) {
      case 'd': case 'e': picture += "DD"; day = true; break;
      case 'm': picture += "MM"; month = true; break;
      case 'y': picture += "YY"; year = true; break;
      case 'Y': picture += "YYYY"; year = true; break;
      case 'D': picture += "MM/DD/YY"; day = month = year = true; break;
      case 'F': picture += "YYYY-MM-DD"; day = month = year = true; break;
      case '%': picture += '%'; break;
      // Any other conversion, such as %b, cannot be expressed as a picture, so the whole form
      // gives an empty picture.
      default: return {};
    }
  }
  // "%d.%m.%Y" gives "DD.MM.YYYY", but "%m/%d" has no year and gives an empty picture.
  return day && month && year ? picture : std::string();
}

std::string EngineDateFormat(TOrreryDateFormat format) {
  switch (format) {
    case TOrreryDateFormat::dfAmerican: return "AMERICAN";
    case TOrreryDateFormat::dfAnsi: return "ANSI";
    case TOrreryDateFormat::dfBritish: return "BRITISH";
    case TOrreryDateFormat::dfFrench: return "FRENCH";
    case TOrreryDateFormat::dfGerman: return "GERMAN";
    case TOrreryDateFormat::dfItalian: return "ITALIAN";
    case TOrreryDateFormat::dfSpanish: return "SPANISH";
    case TOrreryDateFormat::dfWinDefault: break;
  }
  // nl_langinfo(D_FMT) is the date form of the current LC_TIME locale; "%m/%d/%y", for example,
  // gives "MM/DD/YY".
  std::string picture = DatePictureOf(nl_langinfo(D_FMT));
  return picture.empty() ? "AMERICAN" : picture;
}

TOrreryEnv::TOrreryEnv() { Registered().push_back(this); }

TOrreryEnv::~TOrreryEnv() {
  std::vector<TOrreryEnv*>& environments = Registered();
  // Erase-remove takes out every entry for this object, so the list never keeps a pointer to a
  // destroyed environment.
  environments.erase(std::remove(environments.begin(), environments.end(), this),
                     environments.end());
}

TOrreryEnv* TOrreryEnv::FirstLocal() {
  for (TOrreryEnv* environment : Registered()) {
    if (environment->ApplyToLocal) return environment;
  }
  return nullptr;
}

}  // namespace orrery
