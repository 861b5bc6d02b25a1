#pragma once
// The short messages that stand where the user typed when an answer cannot be used: a
// name outside the folder, a file that cannot be made or read, a value out of range.
// The program shows one and asks again instead of ending.

#include <string_view>

#include "platform/text_screen.h"
#include "state/file_messages.h"
#include "state/settings.h"

namespace sonoflet {

inline constexpr Bilingual kNameNotInFolder = {"Only a file name in this folder (no /)",
                                               "Kun et filnavn i denne mappe (ingen /)"};
inline constexpr Bilingual kFileTooLarge = {"File is too large", "Filen er for stor"};
inline constexpr Bilingual kFileTooShort = {"File is too short", "Filen er for kort"};

// Writes the message from the column on and blanks the rest of the row, so that no
// earlier message shows beside it; an empty text only blanks.
void ShowMessageAt(TextScreen& screen, int column, int row, std::string_view utf8);

}  // namespace sonoflet
