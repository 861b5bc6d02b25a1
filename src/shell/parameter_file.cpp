/*
 * Moves the patch length and its parameters between the command line, a parameter file and the
 * patch settings. The first character of a name picks the direction, "(" for reading and ")" for
 * writing, and is stripped before ".def" is added. Reading runs from the marked name through an
 * existence check and a size-limited read to the decoded words, and the patch is assigned only
 * once these have decoded.
 */
#include "shell/parameter_file.h"

#include <array>

#include "base/checked.h"
#include "base/errors.h"
#include "base/little_endian.h"
#include "base/numbers.h"
#include "patchfile/parameter_words.h"
#include "platform/files.h"
#include "platform/screen_text.h"

namespace sonoflet {
namespace {

constexpr std::size_t kArgumentCount = 20;

}  // namespace

void ReadCommandLine(CommandLine& command_line, PatchSettings& patch) {
  command_line.parameter_file_name = Cut(command_line.Argument(1), kNameLength);
  if (command_line.parameter_file_name == "(") {
    command_line.parameter_file_name = std::string("(") + kDefaultName;
  }
  // A file named here replaces the whole argument list: the later arguments are not applied, and a
  // missing file leaves the patch as it was.
  if (command_line.parameter_file_name.starts_with("(")) {
    const std::string file_name = ParameterFileNameForReading(command_line.parameter_file_name);
    switch (ReadParameterFile(patch, command_line.parameter_file_name)) {
      case ParameterFileRead::kTooShort:
        throw RunTimeError(ErrorNumber::kDiskRead, "read past the end of " + file_name);
      case ParameterFileRead::kTooLarge:
        throw RunTimeError(ErrorNumber::kDiskRead, file_name + ": larger than 1 MB, not read");
      case ParameterFileRead::kRead:
      case ParameterFileRead::kMissing:
        break;
    }
    return;
  }
  if (const std::string length = command_line.Argument(1); !length.empty()) {
    patch.patch_length = ReadReal(length);
  }
  for (std::size_t k = 2; k <= kArgumentCount; ++k) {
    const std::string argument = command_line.Argument(k);
    if (argument.empty()) continue;
    // Argument 2 goes to index 0 and argument 20 to index 18. An empty argument was skipped above,
    // so its parameter keeps its present value.
    patch.patch_parameters[k - 2] =
        CheckedNarrow<uint16_t>(ReadInteger(argument), "patch parameter");
  }
}

// The name must hold at least its mark, since substr(1) throws on an empty string. "(bell" gives
// "bell.def" and "(" alone gives "sonoflet.def".
std::string ParameterFileNameForReading(const std::string& marked_name) {
  std::string name = marked_name.substr(1);
  if (name.empty()) name = kDefaultName;
  return name + ".def";
}

bool TakeParameterFileBytes(std::string_view bytes, PatchSettings& patch) {
  const std::optional<ParameterWords> words = ParameterWordsFromBytes(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!words) return false;
  patch.patch_length = words->length;
  patch.patch_parameters = words->parameters;
  return true;
}

ParameterFileRead ReadParameterFile(PatchSettings& patch, const std::string& marked_name) {
  const std::string file_name = ParameterFileNameForReading(marked_name);
  if (!FileExists(file_name)) return ParameterFileRead::kMissing;
  const std::optional<std::string> bytes = ReadWholeFile(file_name, kSettingsFileLimitBytes);
  if (!bytes) return ParameterFileRead::kTooLarge;
  return TakeParameterFileBytes(*bytes, patch) ? ParameterFileRead::kRead
                                               : ParameterFileRead::kTooShort;
}

std::string ParameterFileNameForWriting(const CommandLine& command_line, const std::string& text) {
  std::string marked = text;
  if (marked.empty()) {
    const std::string first = command_line.Argument(1);
    const std::string second = command_line.Argument(2);
    // A bare ")" saves under the name that the first argument loaded: "(bell" and ")" give
    // ")bell", hence "bell". The mark counts towards the 40 characters.
    marked = second == ")"
                 ? Cut(")" + (first.empty() ? std::string() : first.substr(1)), kNameLength)
                 : Cut(second, kNameLength);
  }
  std::string name = !marked.empty() && marked[0] == ')' ? marked.substr(1) : kDefaultName;
  if (name.empty()) name = kDefaultName;
  return name;
}

void WriteParameterFile(const CommandLine& command_line, const PatchSettings& patch,
                        const std::string& text) {
  const std::string name = ParameterFileNameForWriting(command_line, text);
  // The length is rounded and narrowed before the file object exists, so a length that does not
  // fit 16 bits stops here with no output begun.
  const auto length = CheckedNarrow<uint16_t>(RoundToInteger(patch.patch_length), "length");
  OutputFile file(name + ".def");
  file.WriteWord(length);
  for (uint16_t parameter : patch.patch_parameters) file.WriteWord(parameter);
  file.Commit();
}

}  // namespace sonoflet
