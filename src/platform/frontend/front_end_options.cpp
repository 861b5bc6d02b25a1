/*
 * Parses the command line into FrontEndOptions and holds the help text. ParseFrontEndOptions walks
 * the arguments from the left, splits each option at its first '=' and stops at the first argument
 * that is not an option; the rest goes to the program unchanged. Checks that involve several
 * options wait until the loop is over, so the order in which they were given does not matter. The
 * first error found is returned in place of the options.
 */
#include <cstdio>
#include <string_view>

#include "base/codepage.h"
#include "platform/frontend/front_end.h"

namespace sonoflet {
namespace {

// Takes exactly two decimal digits, so "7" and "+7" both fail. With a limit of 59, "60" is stored
// in `out` and still returns false: `out` counts only when the result is true.
bool ParseTwoDigits(std::string_view text, int limit, int& out) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
    return false;
  }
  out = (text[0] - '0') * 10 + (text[1] - '0');
  return out <= limit;
}

// The length and the separators are checked first, which makes the fixed offsets below valid.
// "09:05:30.25" gives 9, 5, 30 and 25; "9:05:30.25" is one character short and is refused.
std::optional<TimeOfDay> ParseClock(std::string_view text) {
  // HH:MM:SS.hh
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  TimeOfDay time;
  if (!ParseTwoDigits(text.substr(0, 2), 23, time.hour) ||
      !ParseTwoDigits(text.substr(3, 2), 59, time.minute) ||
      !ParseTwoDigits(text.substr(6, 2), 59, time.second) ||
      !ParseTwoDigits(text.substr(9, 2), 99, time.hundredths)) {
    return std::nullopt;
  }
  return time;
}

// Splits at the first 'x', so "640x480x2" fails on the 'x' left in the second number. The width
// and height may already be changed when this returns false, so the caller must not use them then.
bool ParseSize(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    // Five digits give at most 99999, so the sum below cannot overflow an int; the real range is
    // checked afterwards.
    if (digits.empty() || digits.size() > 5) return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  if (!number(text.substr(0, x), width) || !number(text.substr(x + 1), height)) return false;
  return width >= 64 && width <= 4096 && height >= 64 && height <= 4096;
}

}  // namespace

std::variant<FrontEndOptions, OptionError> ParseFrontEndOptions(
    const std::vector<std::string>& arguments) {
  FrontEndOptions options;
  // Declared outside the loop because it afterwards marks where the program's own arguments begin.
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--") {
      // Steps over the "--" so that it is not passed on to the program.
      ++i;
      break;
    }
    if (!argument.starts_with("--")) {
      // "-h" as the last argument and the first of the program's is the usual call for
      // help, not a patch length; after a lone "--" it is the program's own.
      if (argument == "-h" && i + 1 == arguments.size()) options.help = true;
      // `i` is not advanced here: this argument is already the program's first, and a lone "-h" is
      // passed on as well as setting `help`.
      break;
    }
    const auto equals = argument.find('=');
    // Without an '=' the position is npos and the name is the whole argument. "--shot=a=b.png"
    // splits into "--shot" and "a=b.png".
    const std::string_view name = argument.substr(0, equals);
    // Kept apart from the value because "--keys=" and "--keys" both leave it empty: the first is
    // accepted as an empty script, the second is an error.
    const bool has_value = equals != std::string_view::npos;
    const std::string value = has_value ? std::string(argument.substr(equals + 1)) : std::string();
    auto needs_value = [&]() -> std::optional<OptionError> {
      if (!has_value)
        return OptionError{std::string(name) + " needs a value (" + std::string(name) + "=...)"};
      return std::nullopt;
    };
    auto takes_none = [&]() -> std::optional<OptionError> {
      if (has_value) return OptionError{std::string(name) + " takes no value"};
      return std::nullopt;
    };
    if (name == "--ui") {
      if (auto e = needs_value()) return *e;
      // There is no word for kAuto; it remains only when --ui is not given.
      if (value == "window")
        options.ui = UiKind::kWindow;
      else if (value == "terminal")
        options.ui = UiKind::kTerminal;
      else if (value == "headless")
        options.ui = UiKind::kHeadless;
      else
        return OptionError{"--ui must be window, terminal or headless, not '" + value + "'"};
    } else if (name == "--screen") {
      if (auto e = needs_value()) return *e;
      if (!ParseSize(value, options.screen_width, options.screen_height)) {
        return OptionError{"--screen needs WIDTHxHEIGHT (64..4096 each), not '" + value + "'"};
      }
    } else if (name == "--no-graphics") {
      if (auto e = takes_none()) return *e;
      options.no_graphics = true;
    } else if (name == "--fullscreen") {
      if (auto e = takes_none()) return *e;
      options.fullscreen = true;
    } else if (name == "--keys") {
      if (auto e = needs_value()) return *e;
      options.keys = value;
    } else if (name == "--keys-file") {
      if (auto e = needs_value()) return *e;
      if (value.empty()) return OptionError{"--keys-file needs a file name"};
      options.keys_file = value;
    } else if (name == "--clock") {
      if (auto e = needs_value()) return *e;
      // An empty optional would otherwise mean that no clock was asked for, so a failed parse must
      // be reported here.
      options.clock = ParseClock(value);
      if (!options.clock) return OptionError{"--clock needs HH:MM:SS.hh, not '" + value + "'"};
    } else if (name == "--text-dump") {
      if (auto e = needs_value()) return *e;
      if (value.empty()) return OptionError{"--text-dump needs a file name"};
      options.text_dump = value;
    } else if (name == "--shot") {
      if (auto e = needs_value()) return *e;
      if (value.empty()) return OptionError{"--shot needs a file name"};
      options.shot = value;
    } else if (name == "--audio") {
      if (auto e = needs_value()) return *e;
      if (value.empty()) return OptionError{"--audio needs a file name"};
      // The WAV file is written as the program writes its own files, whose names are
      // code page 865.
      if (Cp865FileName(value).empty()) {
        return OptionError{"--audio needs a file name in the characters of code page 865, not '" +
                           value + "'"};
      }
      options.audio = value;
    } else if (name == "--help") {
      if (auto e = takes_none()) return *e;
      options.help = true;
    } else if (name == "--version") {
      if (auto e = takes_none()) return *e;
      options.version = true;
    } else {
      return OptionError{"unknown option '" + std::string(argument) + "' (see --help)"};
    }
  }
  if (options.keys && options.keys_file) {
    return OptionError{"--keys and --keys-file cannot both be given"};
  }
  // Only an explicit window or terminal is refused; kAuto passes and is settled as headless just
  // below.
  if ((options.keys || options.keys_file) && options.ui != UiKind::kHeadless &&
      options.ui != UiKind::kAuto) {
    return OptionError{"--keys and --keys-file need --ui=headless"};
  }
  // Must come before the --audio check, which then finds the choice already made.
  if (options.keys || options.keys_file) options.ui = UiKind::kHeadless;
  if (options.audio) {
    // --audio alone also settles kAuto as headless, so the error below is left for an explicit
    // window or terminal.
    if (options.ui == UiKind::kAuto) options.ui = UiKind::kHeadless;
    if (options.ui != UiKind::kHeadless) {
      return OptionError{"--audio needs --ui=headless (the other front ends play the sound)"};
    }
  }
  // `i` is at most the number of arguments, even after a final "--", so the range is valid and may
  // be empty.
  options.program_arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                   arguments.end());
  return options;
}

std::string UsageText() {
  return "usage: sonoflet [front-end options] [program arguments]\n"
         "\n"
         "Front-end options:\n"
         "  --ui=window|terminal|headless  front end (default: window when a display is\n"
         "                                 available, otherwise terminal)\n"
         "  --screen=WxH          size of the graphics screen (default 640x480;\n"
         "                        320x200 gives the narrow layout)\n"
         "  --no-graphics         behave as on a machine without a graphics screen\n"
         "  --fullscreen          window: start full screen\n"
         "  --keys=SCRIPT         headless: the keys to type\n"
         "  --keys-file=FILE      headless: the keys to type, from FILE (- for stdin)\n"
         "  --clock=HH:MM:SS.hh   fixed time of day (the noise seed is taken from it)\n"
         "  --text-dump=FILE      on exit, write the text screen as UTF-8 text\n"
         "  --shot=FILE.png       on exit, write a PNG of the screen shown last\n"
         "  --audio=FILE.wav      headless: write every sound the run plays to FILE,\n"
         "                        a sound every 0.75 s\n"
         "  --help (or -h alone), --version\n"
         "\n"
         "Program arguments:\n"
         "  LENGTH [P1 .. P19]    patch length and the 19 patch parameters\n"
         "  (NAME [)OTHER]        read NAME.def; write OTHER.def (or NAME.def with \")\")\n";
}

}  // namespace sonoflet
