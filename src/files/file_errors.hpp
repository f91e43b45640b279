// The messages with which a failing file operation ends the program, and the
// mapping from the operating system's error numbers to them.
#pragma once

#include <string_view>

#include "base/fatal.hpp"

namespace verdant {

inline constexpr std::string_view kFileNotFoundMessage = "File not found";
inline constexpr std::string_view kPathNotFoundMessage = "Path not found";
inline constexpr std::string_view kPermissionDeniedMessage = "Permission denied";
inline constexpr std::string_view kAccessErrorMessage = "Path/File access error";
inline constexpr std::string_view kDiskFullMessage = "Disk full";
inline constexpr std::string_view kDiskNotReadyMessage = "Disk not ready";
inline constexpr std::string_view kDiskMediaErrorMessage = "Disk-media error";
inline constexpr std::string_view kDeviceIoErrorMessage = "Device I/O error";

// The message for an errno value; an error without a closer match is an
// access error.
std::string_view FileErrorMessage(int error_number);

// Ends the program with the message for the error number.
[[noreturn]] void ReportFileError(int error_number, CodePlace where = CodePlace::Here());

}  // namespace verdant
