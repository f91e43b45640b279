/*
 * Raises a fatal error as an exception that carries its message and the given source location, cut
 * down to file name and line.
 */
#include "console/fatal.hpp"

#include <string>

namespace verdant {
namespace {

// "files.cpp:120": the file name without its folders, and the line.
std::string CodeLocation(const std::source_location& where) {
  std::string_view file = where.file_name();
  // Without a slash the name stays whole; "src/console/fatal.cpp" is cut to "fatal.cpp".
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  return std::string(file) + ":" + std::to_string(where.line());
}

}  // namespace

FatalError::FatalError(std::string message, std::source_location where)
    : message_(std::move(message)), location_(CodeLocation(where)) {}

void FatalReport(std::string_view message, std::source_location where) {
  throw FatalError(std::string(message), where);
}

}  // namespace verdant
