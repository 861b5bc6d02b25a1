#pragma once
// Screen text is code page 865: a screen cell and every text the program holds is one
// CP865 code per character. The edges turn it into Unicode (display, file names,
// dumps) and typed or read Unicode back into CP865.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sonoflet {

// The Unicode character of a CP865 code as text: 32..126 are ASCII; codes below 32
// and 127 are the PC's graphic symbols, as the screen shows them.
char32_t Cp865ToUnicode(uint8_t code);
// The CP865 code of a Unicode character, if it has one (control characters map to
// themselves).
std::optional<uint8_t> UnicodeToCp865(char32_t character);

std::string Cp865ToUtf8(std::string_view cp865);
// Characters without a CP865 code are left out.
std::string Utf8ToCp865(std::string_view utf8);
// File names go to the file system as UTF-8; control codes stay as they are.
std::string FileNameFromCp865(std::string_view cp865);
// A file-system path (UTF-8) as the program names files, so that FileNameFromCp865 gives
// it back; empty when it is empty or not valid UTF-8, or has a character without a CP865 code.
std::string Cp865FileName(std::string_view utf8_path);

// A text file's bytes (help files, colour file): valid UTF-8 is decoded, anything else
// is taken as CP865 already.
std::string TextFileToCp865(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t character);

}  // namespace sonoflet
