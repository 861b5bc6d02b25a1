#pragma once
// Files. Names are CP865 (as typed) and go to the file system as UTF-8. Failures raise
// the run-time error of the failed operation.
//
// Reading: only regular files are files here. A FIFO, a device or a folder reads as not
// found, and nothing is opened in a way that could wait on one.
//
// Writing: every file the program writes is written to a temporary file in the target's
// directory and renamed over the target by Commit(), so a failed or interrupted run never
// leaves a truncated or emptied file where a good one was. Where the file system allows,
// the temporary file has no name until it is complete (O_TMPFILE), so that not even a
// kill leaves it behind, and a new file is given its own name directly; otherwise, and
// for the moment between naming it and the rename,
// it is `.sonoflet-PID-XXXXXX`, locked while its process works on it, and
// RemoveStaleTemporaryFiles clears the ones a process that has ended left.
//
// A target the user may not write, or one that is not a regular file, is not replaced
// (access denied). A replaced file keeps its mode, and its owner where the user may give
// it away; a target that is a symbolic link is replaced where the link points, so the
// link stays a link. A target that already holds exactly the bytes written is left as it
// is: the settings files and a patch made again are mostly the same as the last time.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonoflet {

// The most the help, colour and parameter files may hold; larger ones are refused.
inline constexpr uint64_t kSettingsFileLimitBytes = 1u << 20;

// True when a typed name names a file in the current directory: no "/", and neither "."
// nor "..".
bool NameStaysInFolder(std::string_view name);

// True when the name is not empty and names a regular file that can be opened for
// reading. Raises only when the program has run out of file handles (error 4), which
// would otherwise pass for a missing file.
bool FileExists(const std::string& name);

// What reading a descriptor to its end gave: the bytes; or, once more than the limit has
// come, `too_large` with the bytes before; or the `read_error` (errno) of a failed read.
struct DescriptorContents {
  std::string bytes;
  bool too_large = false;
  int read_error = 0;
};
DescriptorContents ReadToEnd(int fd, uint64_t limit_bytes);

// The whole of a regular file, or nothing when it holds more than `limit_bytes`. Raises
// the open error (a FIFO, a device or a folder: not found) or the read error.
std::optional<std::string> ReadWholeFile(const std::string& name, uint64_t limit_bytes);

// Removes the temporary files in the current directory that processes which have ended
// left behind (a kill at the moment of the rename, a file system without anonymous
// files). Files it cannot tell, or may not remove, stay.
void RemoveStaleTemporaryFiles();

class OutputFile {
 public:
  // Checks the target and its folder and creates the temporary file (for a target that
  // is there, only at the first full buffer or at the Commit, and at the Commit only if
  // what is written differs from it); raises the error that keeps the file from being
  // made.
  explicit OutputFile(const std::string& name);
  ~OutputFile();  // an uncommitted file is discarded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void WriteByte(uint8_t byte) {
    if (used_ == kBufferSize) Flush();
    buffer_[used_++] = byte;
  }
  void WriteWord(uint16_t word) {  // low byte first
    if (used_ + 2 > kBufferSize) Flush();
    buffer_[used_] = static_cast<uint8_t>(word & 0xFFu);
    buffer_[used_ + 1] = static_cast<uint8_t>(word >> 8);
    used_ += 2;
  }
  void WriteBytes(std::span<const uint8_t> bytes);
  void WriteText(const std::string& cp865);

  // Puts the complete file in place of the target. On failure the file is discarded,
  // the target stays as it was, and the error is raised.
  void Commit();
  // Drops what was written; the target stays as it was.
  void Discard();
  // Starts the file again, empty, for another try after a failed write or Commit; the
  // target is checked anew. Raises as the constructor does.
  void Reopen();
  bool is_open() const { return open_; }
  const std::string& name() const { return name_; }
  uint64_t bytes_written() const { return written_ + used_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // The target is read back in pieces: a small buffer touches few fresh pages.
  static constexpr std::size_t kReadBackBytes = 16 * 1024;
  // The target as Open found it.
  struct Target {
    bool exists = false;
    uint64_t size_bytes = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
    uint32_t mode = 0;
  };

  void Open();
  void CreateTemporaryFile();
  void Flush();
  // Whether the target holds `bytes` at `offset_bytes` (and, with `last`, nothing after
  // them). Any doubt, a failed read included, counts as a difference.
  bool TargetHolds(uint64_t offset_bytes, std::span<const uint8_t> bytes, bool last);
  // Gives the complete anonymous file the target's name if no file has it; false otherwise.
  bool NameTheAnonymousFileAsTheTarget();
  void NameTheAnonymousFile();

  std::string name_;         // CP865
  std::string target_path_;  // UTF-8: the file the name leads to, links followed
  std::string temp_path_;    // UTF-8; empty while the temporary file has no name
  Target target_;
  bool open_ = false;
  // The temporary file: made at once for a new file; for an existing target at the first
  // full buffer, or at the Commit when the bytes differ from the target's (-1 until then).
  int fd_ = -1;
  int target_fd_ = -1;        // the target, read to compare; -1 until the first comparison
  bool same_so_far_ = false;  // every byte written so far equals the target's in its place
  std::unique_ptr<uint8_t[]> buffer_;
  std::unique_ptr<uint8_t[]> read_back_;  // the target's bytes; made at the first comparison
  std::size_t used_ = 0;
  uint64_t written_ = 0;
};

class InputFile {
 public:
  explicit InputFile(const std::string& name);  // raises the open error on failure
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next byte, or nothing at the end of the file.
  std::optional<uint8_t> TryReadByte() {
    if (position_ == size_ && !Fill()) return std::nullopt;
    return buffer_[position_++];
  }
  // Raises the read-past-end error (100) at the end of the file.
  uint8_t ReadByte();
  uint16_t ReadWord();  // low byte first
  bool AtEnd() { return position_ == size_ && !Fill(); }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  bool Fill();

  std::string name_;
  int fd_ = -1;
  std::unique_ptr<uint8_t[]> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
};

// A text file's bytes as lines (CR LF or LF ends a line; a final line without end
// counts), converted to CP865 from UTF-8 or taken as CP865 (see codepage.h).
class TextLines {
 public:
  explicit TextLines(std::string_view file_bytes);
  bool AtEnd() const { return next_ >= lines_.size(); }
  // An empty line at the end of the file.
  std::string ReadLine();

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Writes a whole text file atomically, lines ended by CR LF.
void WriteTextFile(const std::string& name, const std::vector<std::string>& cp865_lines);

}  // namespace sonoflet
