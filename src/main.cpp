// sonoflet: makes instrument patches in the GF1 patch format.
//
// main takes the front-end options, chooses and starts the front end, runs the
// program and maps its end to the exit status: the one place where run-time errors
// arrive, the screen is restored and the error is reported.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/errors.h"
#include "platform/environment.h"
#include "platform/frontend/exit_dumps.h"
#include "platform/frontend/front_end.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/key_script.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/window/window_loader.h"
#include "shell/driver.h"
#include "state/program_state.h"

namespace {

constexpr int kUsageStatus = 64;
constexpr int kHeapOverflowStatus = static_cast<int>(sonoflet::ErrorNumber::kHeapOverflow);
constexpr const char* kHeapOverflowReport = "Runtime error 203: heap overflow (out of memory)";

int Usage(const std::string& message) {
  std::fprintf(stderr, "sonoflet: %s\n", message.c_str());
  return kUsageStatus;
}

// The key script of --keys or --keys-file, or an error message.
std::variant<std::vector<sonoflet::ScriptItem>, std::string> LoadScript(
    const sonoflet::FrontEndOptions& options) {
  std::string script;
  if (options.keys) {
    script = *options.keys;
  } else if (options.keys_file) {
    auto text = sonoflet::ReadKeyScriptFile(*options.keys_file);
    if (auto* error = std::get_if<sonoflet::ScriptError>(&text)) return error->message;
    script = std::get<std::string>(std::move(text));
  }
  auto parsed = sonoflet::ParseKeyScript(script);
  if (auto* error = std::get_if<sonoflet::ScriptError>(&parsed)) {
    return "bad key script: " + error->message;
  }
  return std::get<std::vector<sonoflet::ScriptItem>>(std::move(parsed));
}

// The installed help files: relative to the program first, so that an installation
// works wherever it is put, then under the prefix it was built for.
sonoflet::Surroundings ReadSurroundings() {
  using namespace sonoflet;
  Surroundings surroundings;
  if (const std::string program = ProgramDirectory(); !program.empty()) {
    surroundings.help_directories.push_back(program + SONOFLET_DATA_DIR_FROM_PROGRAM);
  }
  surroundings.help_directories.emplace_back(SONOFLET_DATA_DIR);
  if (const std::string config = UserConfigDirectory(); !config.empty()) {
    surroundings.user_colour_file = config + "/sonoflet/sonoflet.col";
  }
  surroundings.locale = MessagesLocale();
  return surroundings;
}

// The whole run from the front-end options to the exit status.
int Run(const std::vector<std::string>& arguments) {
  using namespace sonoflet;
  auto parsed = ParseFrontEndOptions(arguments);
  if (auto* error = std::get_if<OptionError>(&parsed)) return Usage(error->message);
  FrontEndOptions options = std::get<FrontEndOptions>(std::move(parsed));
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("sonoflet 1.11");
    return 0;
  }
  std::vector<ScriptItem> script;
  if (options.ui == UiKind::kHeadless) {
    auto loaded = LoadScript(options);
    if (auto* error = std::get_if<std::string>(&loaded)) return Usage(*error);
    script = std::get<std::vector<ScriptItem>>(std::move(loaded));
  }

  // A headless run shows pixels only in screenshots; without one it needs no glyphs and
  // no picture of the graphics screen, and a short batch run is spared reading the fonts
  // and filling the picture.
  const bool shows_pixels = options.ui != UiKind::kHeadless || options.shot ||
                            std::any_of(script.begin(), script.end(), [](const ScriptItem& item) {
                              return item.kind == ScriptItem::Kind::kShot;
                            });
  ConsoleFonts fonts;
  if (shows_pixels) {
    auto fonts_or_error = LoadConsoleFonts();
    if (auto* error = std::get_if<FontError>(&fonts_or_error)) {
      std::fprintf(stderr, "sonoflet: %s\n", error->message.c_str());
      return 1;
    }
    fonts = std::get<ConsoleFonts>(std::move(fonts_or_error));
  }
  TextScreen text;
  GraphicsScreen graphics(options.screen_width, options.screen_height, !options.no_graphics,
                          fonts.font8x8,
                          shows_pixels ? PixelKeeping::kKept : PixelKeeping::kNotKept);
  const Screens screens{text, graphics, fonts};

  if (options.ui == UiKind::kAuto) {
    options.ui = DisplayAvailable() ? UiKind::kWindow : UiKind::kTerminal;
  }
  std::unique_ptr<FrontEnd> front_end;
  std::string front_end_error;
  switch (options.ui) {
    case UiKind::kHeadless:
      front_end = std::make_unique<HeadlessFrontEnd>(screens, std::move(script), options.clock,
                                                     options.audio);
      break;
    case UiKind::kWindow:
      front_end = OpenWindowFrontEnd(screens, options, front_end_error);
      break;
    case UiKind::kTerminal:
    case UiKind::kAuto:
      front_end = MakeTerminalFrontEnd(screens, options, front_end_error);
      break;
  }
  if (!front_end) {
    std::fprintf(stderr, "sonoflet: %s\n", front_end_error.c_str());
    return 1;
  }

  Platform platform{text, graphics, *front_end, *front_end, front_end->Audio()};
  int status = 0;
  std::string report;
  try {
    auto state = std::make_unique<ProgramState>();
    state->surroundings = ReadSurroundings();
    status = RunProgram(*state, platform, options.program_arguments);
  } catch (const RunTimeError& error) {
    status = error.status();
    // The reason names files in the program's code page; the terminal takes UTF-8, and
    // control codes show as their symbols instead of reaching it raw.
    report = "Runtime error " + std::to_string(status) + ": " + Cp865ToUtf8(error.what());
  } catch (const std::bad_alloc&) {
    status = kHeapOverflowStatus;
    report = kHeapOverflowReport;
  } catch (const GraphicsStartError& error) {
    status = 1;
    report = error.what();
  } catch (const KeyScriptEnded& error) {
    status = 250;
    report = error.what();
  }
  front_end->Finish(status);
  WriteExitDumps(screens, options);
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    // Out of memory before the program ran or after its end: nothing to restore.
    std::fprintf(stderr, "%s\n", kHeapOverflowReport);
    return kHeapOverflowStatus;
  }
}
