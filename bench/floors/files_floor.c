/* The floor of a short F1 run: the three files such a run leaves (a patch of 30,100
 * triangle samples behind its header, the last-patch file and the parameter file, each
 * of the same size as the program's), each written to a temporary file in the folder
 * and renamed over its name when complete. Nothing else: no screen, no checks. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kHeaderBytes = 335, kSamples = 30100, kPatchBytes = kHeaderBytes + 2 * kSamples };

static void Replace(const char* name, const unsigned char* bytes, size_t size) {
  char temporary[] = ".floor-XXXXXX";
  const int fd = mkstemp(temporary);
  if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || close(fd) != 0 ||
      rename(temporary, name) != 0) {
    perror(name);
    exit(1);
  }
}

int main(void) {
  static unsigned char patch[kPatchBytes];
  memcpy(patch, "GF1PATCH110\0ID#000002\0", 22);
  /* A triangle of period 200 samples at full scale, little-endian. */
  for (int i = 0; i < kSamples; ++i) {
    const int phase = i % 200;
    const int level = phase < 100 ? -32767 + 655 * phase : 32767 - 655 * (phase - 100);
    const uint16_t word = (uint16_t)(int16_t)level;
    patch[kHeaderBytes + 2 * i] = (unsigned char)(word & 0xFF);
    patch[kHeaderBytes + 2 * i + 1] = (unsigned char)(word >> 8);
  }
  static const unsigned char last_patch[] = "0 tri\r\n";
  static unsigned char parameters[40];
  parameters[0] = 150;
  Replace("tri.pat", patch, sizeof patch);
  Replace("sonoflet.cfg", last_patch, sizeof last_patch - 1);
  Replace("sonoflet.def", parameters, sizeof parameters);
  return 0;
}
