// sonoflet-pat: looks inside GF1 patches, tells what makes the players refuse or misplay
// them, and moves sounds between patches and WAV files.
//
// main reads the command line and hands it to the command; bad usage ends with status 64
// before any file is read.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "pat/commands.h"

namespace {

// Lies outside the commands' own 0 to 2, so that a script can tell a mistyped command line from a
// file that failed.
constexpr int kUsageStatus = 64;

// The options named here are also listed in TakesValue and in Run's test of known options; a new
// one has to go into all the places that apply.
constexpr const char* kUsage =
    "Usage: sonoflet-pat COMMAND [OPTION]... FILE...\n"
    "Looks inside GF1 patches (.pat), tells what makes players refuse or misplay them,\n"
    "and moves sounds between patches and WAV files.\n"
    "\n"
    "  info [--json] FILE.pat...       every header field in words and units\n"
    "  check FILE.pat...               what players refuse, misplay or play differently:\n"
    "                                  exit 0 clean, 1 warnings only, 2 errors\n"
    "  wav FILE.pat OUT.wav [--wave N] the samples as a 16-bit WAV file with a smpl chunk\n"
    "                                  (loop, MIDI unity note and fine tune); wave N of a\n"
    "                                  patch of several (default 1)\n"
    "  import IN.wav OUT.pat [--root HZ] [--name NAME]\n"
    "                                  a sound file as a looped 16-bit patch: the loop\n"
    "                                  of its smpl chunk (else the whole sound), the root\n"
    "                                  from --root, else the smpl chunk, else 440 Hz; the\n"
    "                                  parameters of sonoflet.def in OUT's folder\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 check found warnings only, 2 an error, 64 bad usage.\n";

// Returns the status so that a caller can report and leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "sonoflet-pat: %s (see --help)\n", message.c_str());
  return kUsageStatus;
}

// The command's arguments: its options (each "--name" with its value, given as
// "--name=value" or as the next argument) and the other arguments in order.
struct Arguments {
  // Kept in the order given, repeats included. Run goes through them in turn, so the last of two
  // --wave options wins.
  std::vector<std::pair<std::string, std::optional<std::string>>> options;
  std::vector<std::string> files;
};

// Run reads the values of these options without testing for them. That holds because
// SplitArguments gives an option named here a value or fails.
bool TakesValue(const std::string& option) {
  return option == "--wave" || option == "--root" || option == "--name";
}

// Splits without knowing the command, so an unknown option passes through and is refused in Run.
// The error text is set just when the result is empty.
std::optional<Arguments> SplitArguments(const std::vector<std::string>& arguments,
                                        std::string& error) {
  Arguments split;
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    // A single dash does not make an option: "-x" is taken as a file name. After a bare "--" even
    // "--json" is one.
    if (options_end || !argument.starts_with("--")) {
      split.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const auto equals = argument.find('=');
    // Without an equals sign find gives npos, and substr then takes the whole argument. With
    // several, the first one splits: "--name=a=b" has the value "a=b".
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (TakesValue(name)) {
      if (k + 1 == arguments.size()) {
        error = name + " wants a value";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, so "--name --json" names the wave
      // "--json". Advancing k keeps the value from being read again as a file.
      value = arguments[++k];
    }
    split.options.emplace_back(name, value);
  }
  return split;
}

// Checks the options against the command first, then the number of files, and only then calls the
// command. The result is the process's exit status.
int Run(const std::vector<std::string>& arguments) {
  using namespace sonoflet;
  if (arguments.empty()) return Usage("no command");
  const std::string& command = arguments[0];
  // Help and version are recognised in the command's place alone; after a command, "--help" is
  // refused as an option it does not have.
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::puts("sonoflet-pat 1.11");
    return 0;
  }
  std::string error;
  const auto split =
      SplitArguments(std::vector<std::string>(arguments.begin() + 1, arguments.end()), error);
  if (!split) return Usage(error);

  bool json = false;
  std::size_t wave_number = 1;
  pat::ImportRequest request;
  for (const auto& [name, value] : split->options) {
    // The test on value refuses "--json=yes", as the option is a plain switch. An unknown command
    // matches no option, so if it has one, the message is about the option.
    const bool known = (command == "info" && name == "--json" && !value) ||
                       (command == "wav" && name == "--wave") ||
                       (command == "import" && (name == "--root" || name == "--name"));
    if (!known) return Usage("'" + name + "' is not an option of " + command);
    if (name == "--json") json = true;
    if (name == "--wave") {
      // Only the lower bound can be checked here; whether the patch holds that many waves is found
      // out in ExportWav.
      const auto number = ParseInteger(*value);
      if (!number || *number < 1) return Usage("--wave wants a wave number from 1");
      wave_number = static_cast<std::size_t>(*number);
    }
    if (name == "--root") {
      const auto hertz = ParseReal(*value);
      if (!hertz || !(*hertz > 0.0L) || *hertz > 1.0e7L) {
        return Usage("--root wants a frequency in hertz");
      }
      request.root_frequency_millihertz = static_cast<uint32_t>(RoundToInteger(*hertz * 1000.0L));
    }
    if (name == "--name") request.wave_name = *value;
  }

  const std::vector<std::string>& files = split->files;
  if (command == "info" || command == "check") {
    if (files.empty()) return Usage(command + " wants one or more patch files");
    return command == "info" ? pat::Info(files, json, stdout, stderr) : pat::Check(files, stdout);
  }
  if (command == "wav") {
    if (files.size() != 2) return Usage("wav wants a patch file and a WAV file");
    return pat::ExportWav(files[0], files[1], wave_number, stdout, stderr);
  }
  if (command == "import") {
    if (files.size() != 2) return Usage("import wants a sound file and a patch file");
    request.sound_file = files[0];
    request.patch_file = files[1];
    return pat::Import(request, stdout, stderr);
  }
  // Reached by an unknown command that came without options.
  return Usage("unknown command '" + command + "'");
}

}  // namespace

// Exceptions that the commands let through, such as running out of memory, end as one line on
// stderr and the status of a failed command.
int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sonoflet-pat: %s\n", error.what());
    return sonoflet::pat::kFailed;
  }
}
