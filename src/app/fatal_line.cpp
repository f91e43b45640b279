/*
 * Composes the one-line account of a fatal failure from its message, file and folder, adding a
 * hint about init when the file was not found.
 */
#include "app/fatal_line.hpp"

#include "app/command_line.hpp"
#include "files/file_errors.hpp"

namespace verdant {

std::string FatalLine(const FatalError& failure, const std::filesystem::path& data_folder) {
  std::string line = "verdant: ";
  if (failure.File().empty()) return line + failure.Message();
  line += failure.File() + ": " + failure.Message() + " in " + WholeFolder(data_folder).string();
  if (failure.Message() == kFileNotFoundMessage) {
    // The hint repeats the folder as given, ready to type again.
    line += data_folder == "."
                ? " (verdant init copies the sample database here)"
                : " (verdant init " + data_folder.string() + " copies the sample database there)";
  }
  return line;
}

}  // namespace verdant
