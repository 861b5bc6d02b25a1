#pragma once
// The tool's commands. Each reports on `out` what it was asked for and on `err` what went
// wrong, one line each, and gives the exit status: 0 done, 1 check warnings only, 2 an
// error (a file that cannot be read, refused, converted or written).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sonoflet::pat {

inline constexpr int kDone = 0;
inline constexpr int kWarnings = 1;
inline constexpr int kFailed = 2;

int Info(const std::vector<std::string>& patch_files, bool json, std::FILE* out, std::FILE* err);

int Check(const std::vector<std::string>& patch_files, std::FILE* out);

// The samples of wave `wave_number` (from 1) of the patch as a WAV file.
int ExportWav(const std::string& patch_file, const std::string& wav_file, std::size_t wave_number,
              std::FILE* out, std::FILE* err);

struct ImportRequest {
  std::string sound_file;
  std::string patch_file;
  std::optional<uint32_t> root_frequency_millihertz;
  std::optional<std::string> wave_name;
};

int Import(const ImportRequest& request, std::FILE* out, std::FILE* err);

}  // namespace sonoflet::pat
