/*
 * Numbers and appends entries to the error log. AppendErrorLog reads the whole existing file,
 * NextErrorNumber scans that text for header lines to continue the count, and ErrorLogEntry
 * formats the header with the number and time, followed by the message.
 */
#include "app/shell/window/error_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace rure::shell {
namespace {

constexpr std::string_view kHeaderStart = "==== Valdo WB: Fehler ";

}  // namespace

// Returns one more than the highest header number found; text with no numbered header gives 1.
int NextErrorNumber(std::string_view logText) {
  int highest = 0;
  size_t at = 0;
  while ((at = logText.find(kHeaderStart, at)) != std::string_view::npos) {
    // Only headers at the start of a line count, so a message that quotes a header mid-line is
    // ignored.
    if (at == 0 || logText[at - 1] == '\n') {
      int number = 0;
      size_t digit = at + kHeaderStart.size();
      // The digit loop stops once the value reaches 100000000, so the largest value it can build
      // is 999999999 and a long run of digits cannot overflow int.
      while (digit < logText.size() && logText[digit] >= '0' && logText[digit] <= '9' &&
             number < 100000000) {
        number = number * 10 + (logText[digit] - '0');
        ++digit;
      }
      // A header with no digits yields 0 and leaves highest unchanged.
      if (number > highest) highest = number;
    }
    // Moving past the match keeps the search going whether or not this occurrence counted.
    at += kHeaderStart.size();
  }
  return highest + 1;
}

std::string ErrorLogEntry(int number, const std::tm& time, std::string_view message) {
  char stamp[64];
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
  std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d um %02d:%02d:%02d", time.tm_mday,
                time.tm_mon + 1, time.tm_year + 1900, time.tm_hour, time.tm_min, time.tm_sec);
  std::string entry(kHeaderStart);
  entry += std::to_string(number) + " am " + stamp + " ====\n";
  entry += message;
  // entry always holds the header, so back() has a character to read; a message is given a line
  // end if it lacks one, then a blank line ends the entry.
  if (entry.back() != '\n') entry += '\n';
  entry += '\n';
  return entry;
}

bool AppendErrorLog(const std::filesystem::path& file, std::string_view message,
                    const std::tm& time) {
  std::string existing;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::ostringstream text;
      text << in.rdbuf();
      existing = text.str();
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  // Without this newline the new header would continue the last line and later scans would not
  // count it.
  if (!existing.empty() && existing.back() != '\n') out << '\n';
  out << ErrorLogEntry(NextErrorNumber(existing), time, message);
  // The flush result makes a failed write show up as false.
  return static_cast<bool>(out.flush());
}

}  // namespace rure::shell
