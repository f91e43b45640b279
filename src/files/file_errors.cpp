#include "files/file_errors.hpp"

#include <cerrno>

#include "base/fatal.hpp"

namespace verdant {
namespace {

struct ErrorMessage {
  int error_number;
  std::string_view message;
};

// A missing file is told apart from a missing folder by the caller, which
// knows whether the folder exists; ENOENT alone means the file.
constexpr ErrorMessage kErrorMessages[] = {
    {ENOENT, kFileNotFoundMessage},
    {ENOTDIR, kPathNotFoundMessage},
    // Another process holds the file: busy, executing, or locked for good.
    {EBUSY, kPermissionDeniedMessage},
    {ETXTBSY, kPermissionDeniedMessage},
    {EWOULDBLOCK, kPermissionDeniedMessage},
    {EDEADLK, kPermissionDeniedMessage},
    {ENOLCK, kPermissionDeniedMessage},
    {EACCES, kAccessErrorMessage},
    {EPERM, kAccessErrorMessage},
    {EROFS, kAccessErrorMessage},
    {EISDIR, kAccessErrorMessage},
    {ENOSPC, kDiskFullMessage},
    {EDQUOT, kDiskFullMessage},
    {EFBIG, kDiskFullMessage},
    {EIO, kDeviceIoErrorMessage},
    {EREMOTEIO, kDeviceIoErrorMessage},
    // The device or its medium is not there (any more).
    {ENXIO, kDiskNotReadyMessage},
    {ENODEV, kDiskNotReadyMessage},
    {ENOMEDIUM, kDiskNotReadyMessage},
    {ESTALE, kDiskNotReadyMessage},
    // The medium holds data the file system cannot trust.
    {EBADMSG, kDiskMediaErrorMessage},
    {EUCLEAN, kDiskMediaErrorMessage},
    {EMEDIUMTYPE, kDiskMediaErrorMessage},
};

}  // namespace

std::string_view FileErrorMessage(int error_number) {
  for (const auto& entry : kErrorMessages) {
    if (entry.error_number == error_number) return entry.message;
  }
  return kAccessErrorMessage;
}

void ReportFileError(int error_number, CodePlace where) {
  FatalReport(FileErrorMessage(error_number), where);
}

}  // namespace verdant
