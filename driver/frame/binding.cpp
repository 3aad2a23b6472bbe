/*
 * Reads the separators and stores the engine's service table at each binding, and keeps a count of
 * bindings less unbindings.
 */
#include "driver/frame/binding.h"

#include <string>

#include "driver/frame/engine_link.h"
#include "platform/profile.h"

namespace qrd {
namespace {

char g_decimal = '.';
char g_thousands = ',';
int g_loadCount = 0;

char FirstCharacter(const std::string& text, char fallback) {
  // An empty profile value falls back to the built-in separator.
  return text.empty() ? fallback : text[0];
}

}  // namespace

char DecimalSeparator() { return g_decimal; }
char ThousandsSeparator() { return g_thousands; }
int LoadCount() { return g_loadCount; }

void BindEngine(EngineServices* services) {
  g_decimal = FirstCharacter(platform::GetProfileString("intl", "sDecimal", "."), '.');
  g_thousands = FirstCharacter(platform::GetProfileString("intl", "sThousand", ","), ',');
  SetEngine(services);
  ++g_loadCount;
}

int UnbindEngine() { return --g_loadCount; }

}  // namespace qrd
