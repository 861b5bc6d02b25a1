// The user-defined patch's input line: any typed line of up to 40 characters splits
// into names and numbers within their ranges.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "shell/input_dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The line input keeps printable codes only, at most 40 of them.
  std::string line;
  for (std::size_t i = 0; i < size && line.size() < 40; ++i) {
    if (data[i] >= 32) line += static_cast<char>(data[i]);
  }
  if (line.empty() || line == "*") return 0;
  const sonoflet::InputNames input = sonoflet::ParseInputLine(line);
  if (input.repeat_count < 1) __builtin_trap();
  if (input.input_name1.size() > line.size() + 8 || input.input_name2.size() > line.size() + 8) {
    __builtin_trap();
  }
  // The refusal of names outside the folder must not depend on anything but the name.
  (void)sonoflet::NameStaysInFolder(input.input_name1);
  (void)sonoflet::NameStaysInFolder(input.input_name2);
  return 0;
}
