// The environment component: engine settings that apply to every table when
// it opens. Each instance registers itself while it exists; a table opening
// for local access takes the settings of the first one (in order of
// creation) whose ApplyTo holds local access.
#pragma once

#include <string>

namespace orrery {

enum class TOrreryDateFormat {
  dfAmerican,
  dfAnsi,
  dfBritish,
  dfFrench,
  dfGerman,
  dfItalian,
  dfSpanish,
  dfWinDefault,  // the short date form of the system's locale
};

// The text qm_SetDateFormat takes for a date format: a name, or for
// dfWinDefault a picture made from the locale's date form (AMERICAN when the
// locale's form has no day, month and year).
std::string EngineDateFormat(TOrreryDateFormat format);

// The picture ("DD.MM.YYYY") for a C library date form ("%d.%m.%Y"); empty
// when the form lacks a day, month or year.
std::string DatePictureOf(const std::string& localeDateForm);

class TOrreryEnv {
 public:
  TOrreryEnv();
  ~TOrreryEnv();
  TOrreryEnv(const TOrreryEnv&) = delete;
  TOrreryEnv& operator=(const TOrreryEnv&) = delete;

  static constexpr int kDefaultEpoch = 1980;

  // ApplyTo as two flags: atLocal, atServer.
  bool ApplyToLocal = true;
  bool ApplyToServer = false;
  bool Century = true;
  TOrreryDateFormat DateFormat = TOrreryDateFormat::dfWinDefault;
  bool Deleted = false;
  int Epoch = kDefaultEpoch;
  bool Exact = false;
  bool SoftSeek = false;
  int MemoBlockSize = 64;
  int LockTimeOut = 1;
  bool OptimisticBuffer = false;
  bool AutoRefresh = true;
  // -1: the engine reports no error while a table opens.
  int ErrorFunc = -1;
  bool CountNeedsRefresh = false;
  // The engine's error level once a table is open (0: errors only come back
  // as results).
  int ErrorLevel = 1;

  // The first registered environment that applies to local access, or null.
  static TOrreryEnv* FirstLocal();
};

}  // namespace orrery
