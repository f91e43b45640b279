/*
 * Builds the exception for a fatal report and throws it, with the place of the failing call cut
 * down to a file name and line.
 */
#include "base/fatal.hpp"

#include <string>

namespace verdant {
namespace {

// "files.cpp:120": the file name without its folders, and the line.
std::string CodeLocation(const CodePlace& where) {
  std::string_view file = where.file;
  // The last slash counts, so src/base/fatal.cpp becomes fatal.cpp; a path without one stays
  // whole.
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  return std::string(file) + ":" + std::to_string(where.line);
}

}  // namespace

FatalError::FatalError(std::string message, CodePlace where, FaultKind kind)
    : message_(std::move(message)), location_(CodeLocation(where)), kind_(kind) {}

void FatalReport(std::string_view message, CodePlace where) {
  throw FatalError(std::string(message), where);
}

void FatalReport(FaultKind kind, std::string_view message, CodePlace where) {
  throw FatalError(std::string(message), where, kind);
}

}  // namespace verdant
