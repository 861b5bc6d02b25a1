#pragma once
// Files in the current directory. Names are CP865 (as typed) and go to the file system
// as UTF-8. Failures raise the run-time error of the failed operation.
//
// Every file the program writes is written to a temporary file in the same directory
// and renamed over the target by Commit(), so a failed or interrupted run never leaves
// a truncated or emptied file where a good one was.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sonoflet {

// True when the name is not empty and names a file that can be opened for reading;
// never raises an error.
bool FileExists(const std::string& name);

class OutputFile {
 public:
  // Creates the temporary file beside `name`; raises the open error on failure.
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

  // Puts the complete file in place of the target.
  void Commit();
  // Drops what was written; the target stays as it was.
  void Discard();
  const std::string& name() const { return name_; }
  uint64_t bytes_written() const { return written_ + used_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void Flush();

  std::string name_;       // CP865
  std::string path_;       // UTF-8 target
  std::string temp_path_;  // UTF-8
  int fd_ = -1;
  std::unique_ptr<uint8_t[]> buffer_;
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
  bool Fill();

  std::string name_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
};

// A text file as lines (CR LF or LF ends a line; a final line without end counts),
// converted to CP865 from UTF-8 or taken as CP865 (see codepage.h).
class TextFileReader {
 public:
  explicit TextFileReader(const std::string& name);  // raises the open error on failure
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
