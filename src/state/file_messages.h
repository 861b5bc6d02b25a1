#pragma once
// What went wrong with a file, in a few words of both languages: the messages that stand
// where the user typed a name (or in the editor's status area) when its file cannot be
// made, written or read, so that the user can put it right and try again.

#include "base/errors.h"
#include "state/settings.h"

namespace sonoflet {

inline constexpr Bilingual kFileNotFound = {"File is not found", "Filen findes ikke"};
inline constexpr Bilingual kPathNotFound = {"Folder is not found", "Mappen findes ikke"};
inline constexpr Bilingual kAccessDenied = {"Access denied", "Adgang nægtet"};
inline constexpr Bilingual kDiskReadError = {"Disk read error", "Læsefejl på disken"};
inline constexpr Bilingual kDiskWriteError = {"Disk write error", "Skrivefejl på disken"};
inline constexpr Bilingual kOtherFileError = {"File error", "Filfejl"};

// The message of one of IsFileProblem's errors; any other reads as a file error.
constexpr const Bilingual& FileProblemMessage(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::kFileNotFound:
      return kFileNotFound;
    case ErrorNumber::kPathNotFound:
      return kPathNotFound;
    case ErrorNumber::kAccessDenied:
      return kAccessDenied;
    case ErrorNumber::kDiskRead:
      return kDiskReadError;
    case ErrorNumber::kDiskWrite:
      return kDiskWriteError;
    default:
      return kOtherFileError;
  }
}

// What action() returns (a message, or nothing), or the message of the file problem that
// stops it; any other error passes on.
template <typename FileAction>
const Bilingual* FileMessage(FileAction&& action) {
  try {
    return action();
  } catch (const RunTimeError& error) {
    if (!IsFileProblem(error.number())) throw;
    return &FileProblemMessage(error.number());
  }
}

}  // namespace sonoflet
