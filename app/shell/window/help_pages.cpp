/*
 * Resolves a help topic to its page file, falling back to the contents page.
 */
#include "app/shell/window/help_pages.h"

#include <string>

namespace rure::shell {

std::filesystem::path HelpPagePath(const std::filesystem::path& helpFolder, int topic) {
  std::error_code error;
  const std::filesystem::path page = helpFolder / (std::to_string(topic) + ".html");
  // Topics of 0 or less skip straight to the contents; a filesystem error is caught in error and
  // counts as no page.
  if (topic > 0 && std::filesystem::is_regular_file(page, error)) return page;
  const std::filesystem::path contents = helpFolder / "index.html";
  if (std::filesystem::is_regular_file(contents, error)) return contents;
  // An empty path means neither the topic page nor the contents page exists.
  return {};
}

}  // namespace rure::shell
