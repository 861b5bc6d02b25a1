#pragma once
// A front end presents the two screen models and delivers keys and time. The core
// never knows which one runs.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/frontend/console_fonts.h"
#include "platform/graphics_screen.h"
#include "platform/keyboard.h"
#include "platform/sound_output.h"
#include "platform/text_screen.h"

namespace sonoflet {

enum class UiKind { kAuto, kWindow, kTerminal, kHeadless };

struct FrontEndOptions {
  UiKind ui = UiKind::kAuto;
  int screen_width = 640;
  int screen_height = 480;
  bool no_graphics = false;
  bool fullscreen = false;
  std::optional<std::string> keys;       // --keys=SCRIPT
  std::optional<std::string> keys_file;  // --keys-file=FILE, "-" for standard input
  std::optional<TimeOfDay> clock;        // --clock=HH:MM:SS.hh
  std::optional<std::string> text_dump;  // --text-dump=FILE
  std::optional<std::string> shot;       // --shot=FILE.png
  std::optional<std::string> audio;      // --audio=FILE.wav, headless only
  bool help = false;
  bool version = false;
  std::vector<std::string> program_arguments;
};

struct OptionError {
  std::string message;
};

// Front-end options come first and begin with "--"; the first argument that does not,
// and everything after it, are the program's own. A lone "--" ends the options.
std::variant<FrontEndOptions, OptionError> ParseFrontEndOptions(
    const std::vector<std::string>& arguments);

std::string UsageText();

// What the screens and fonts are, handed to the front end that presents them.
struct Screens {
  TextScreen& text;
  GraphicsScreen& graphics;
  const ConsoleFonts& fonts;
};

class FrontEnd : public Keyboard, public Clock {
 public:
  // Shows the screens as they are now (the program is about to wait, or exits).
  virtual void Present() = 0;
  // Called once at the end of the run, with the exit status: stops the sound, restores
  // the terminal or closes the window, writes the WAV file asked for.
  virtual void Finish(int exit_status) = 0;
  // Where the program's sounds go. Nothing is loaded or opened for it before the first
  // sound is started.
  virtual SoundOutput& Audio() = 0;
};

}  // namespace sonoflet
