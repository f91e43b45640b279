// Mending a data file: what has one sound reading is mended in a copy that
// then takes the file's place, all under the exclusive lock the appenders
// take, so that a line being appended is neither lost nor torn. The
// original is kept as a backup beside it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "commands/line_scan.hpp"
#include "data/field_form.hpp"

namespace verdant {

// What the backup's name is made of: FILE.bak, or FILE.bak.1, FILE.bak.2
// and so on when the names before are taken.
inline constexpr std::string_view kBackupSuffix = ".bak";

struct MendOutcome {
  enum class Status {
    kNothingToMend,  // the file is left untouched, no backup made
    kMended,
    kFailed,    // the file is left as it was
    kNotAFile,  // missing, or not a regular file: for the check to report
  };
  Status status = Status::kNothingToMend;
  std::array<std::uint64_t, kFindingKinds> mended{};  // how many of each kind
  std::string backup;                                 // the backup's file name, when mended
  std::string failure;                                // what went wrong, when failed
};

// Mends the data file at path, whose records have the given field forms.
// while_locked is called once the lock is held, before the file is read:
// the check passes none; the tests change the file there, under the mend.
MendOutcome MendDataFile(const std::filesystem::path& path, std::span<const FieldForm> forms,
                         const std::function<void()>& while_locked = {});

// The name the backup of a file of this name takes when the names before
// it are taken: FILE.bak for 0, FILE.bak.N for N.
std::string BackupName(std::string_view file_name, int number);

}  // namespace verdant
