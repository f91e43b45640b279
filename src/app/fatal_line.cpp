#include "app/fatal_line.hpp"

#include <system_error>

#include "data/file_errors.hpp"

namespace verdant {

std::string FatalLine(const FatalError& failure, const std::filesystem::path& data_folder) {
  std::string line = "verdant: ";
  if (failure.File().empty()) return line + failure.Message();
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(data_folder, error).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();
  line += failure.File() + ": " + failure.Message() + " in " + folder.string();
  if (failure.Message() == kFileNotFoundMessage) {
    line += data_folder == "."
                ? " (verdant init copies the sample database here)"
                : " (verdant init " + data_folder.string() + " copies the sample database there)";
  }
  return line;
}

}  // namespace verdant
