/*
 * Translates errno values into the program's error numbers and throws the errors that carry them.
 * RaiseFileError takes its number from ErrorNumberFromErrno, so a failure has the same number
 * whether it is thrown or only classified. IsFileProblem sorts the numbers, not the errno values.
 */
#include "base/errors.h"

#include <cerrno>
#include <cstring>

namespace sonoflet {

ErrorNumber ErrorNumberFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return ErrorNumber::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorNumber::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return ErrorNumber::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return ErrorNumber::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return ErrorNumber::kDiskWrite;
    // An errno not listed above counts as access denied, which IsFileProblem accepts.
    default:
      return ErrorNumber::kAccessDenied;
  }
}

bool IsFileProblem(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::kFileNotFound:
    case ErrorNumber::kPathNotFound:
    case ErrorNumber::kAccessDenied:
    case ErrorNumber::kDiskRead:
    case ErrorNumber::kDiskWrite:
      return true;
    default:
      return false;
  }
}

void RaiseRangeError(const std::string& what) {
  throw RunTimeError(ErrorNumber::kRangeCheck, "range check error: " + what);
}

void RaiseFileError(int error_number, const std::string& file_name) {
  throw RunTimeError(ErrorNumberFromErrno(error_number),
                     file_name + ": " + std::strerror(error_number));
}

}  // namespace sonoflet
