#pragma once
// The colour and language settings (colour file) that live for the whole run, and the
// texts that come in both languages.

#include <cstdint>
#include <string_view>

namespace sonoflet {

enum class Language : int16_t { kDanish = 0, kEnglish = 1 };

// Where a text is chosen, English for 1 and Danish for every other value.
constexpr bool IsEnglish(Language language) {
  return language == Language::kEnglish;
}

// A screen text in both languages, as UTF-8 in the source; the caller converts and pads
// the chosen one as the screen needs.
struct Bilingual {
  std::string_view english;
  std::string_view danish;

  constexpr std::string_view In(Language language) const {
    return IsEnglish(language) ? english : danish;
  }
};

// How the live plot draws a sample. The colour file stores the number, and a number
// other than these three draws as bars.
enum class PlotStyle : uint8_t { kLines = 1, kDots = 2, kBars = 3 };

struct ColourSettings {
  uint8_t unused_first_line = 0;
  uint8_t text_background = 1;    // blue; only the value modulo 8 counts
  uint8_t text_colour = 15;       // white; 16 and up blink
  uint8_t background_colour = 0;  // graphics background (BackgroundColour)
  uint8_t wave_colour = 12;       // the editor's wave (WaveColour)
  uint8_t drawing_colour = 11;    // plots, texts and the editor (DrawingColour)
  PlotStyle plot_style = PlotStyle::kLines;
};

}  // namespace sonoflet
