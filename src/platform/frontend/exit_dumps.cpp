/*
 * Writes the text screen as UTF-8 and the visible screen as a PNG, singly or as the options ask at
 * the end of a run. A failed write is only reported on standard error, so it does not keep the
 * other dump from being written.
 */
#include "platform/frontend/exit_dumps.h"

#include <cstdio>
#include <fstream>

#include "platform/frontend/render.h"

namespace sonoflet {

void WriteTextDump(const std::string& path, const TextScreen& text) {
  std::ofstream out(path, std::ios::binary);
  out << TextScreenToUtf8(text);
  if (!out) std::fprintf(stderr, "sonoflet: cannot write %s\n", path.c_str());
}

void WriteShot(const std::string& path, const Screens& screens) {
  const IndexedImage image =
      RenderShownScreen(screens.text, screens.graphics, screens.fonts.font8x16);
  if (!WritePng(path, image)) std::fprintf(stderr, "sonoflet: cannot write %s\n", path.c_str());
}

void WriteExitDumps(const Screens& screens, const FrontEndOptions& options) {
  if (options.text_dump) WriteTextDump(*options.text_dump, screens.text);
  if (options.shot) WriteShot(*options.shot, screens);
}

}  // namespace sonoflet
