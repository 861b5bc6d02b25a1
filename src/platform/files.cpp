#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/codepage.h"
#include "base/errors.h"

namespace sonoflet {
namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const int fd = open(FileNameFromCp865(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return regular;
}

OutputFile::OutputFile(const std::string& name) : name_(name), path_(FileNameFromCp865(name)) {
  if (name.empty()) RaiseFileError(ENOENT, "(empty name)");
  std::string pattern = DirectoryOf(path_) + ".sonoflet-XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) RaiseFileError(errno, name);
  temp_path_ = pattern;
  fchmod(fd_, NewFileMode());
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::WriteBytes(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) WriteByte(b);
}

void OutputFile::WriteText(const std::string& cp865) {
  for (char c : cp865) WriteByte(static_cast<uint8_t>(c));
}

void OutputFile::Flush() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t n = write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunTimeError(ErrorNumber::kDiskWrite, "disk write error: " + name_);
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += used_;
  used_ = 0;
}

void OutputFile::Commit() {
  if (fd_ < 0) return;
  Flush();
  if (close(fd_) != 0) {
    fd_ = -1;
    throw RunTimeError(ErrorNumber::kDiskWrite, "disk write error: " + name_);
  }
  fd_ = -1;
  if (rename(temp_path_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    unlink(temp_path_.c_str());
    RaiseFileError(error, name_);
  }
}

void OutputFile::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(temp_path_.c_str());
}

InputFile::InputFile(const std::string& name) : name_(name) {
  fd_ = open(FileNameFromCp865(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) RaiseFileError(errno, name);
  buffer_.resize(64 * 1024);
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::Fill() {
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw RunTimeError(ErrorNumber::kDiskRead, "disk read error: " + name_);
    position_ = 0;
    size_ = static_cast<std::size_t>(n);
    return n > 0;
  }
}

uint8_t InputFile::ReadByte() {
  if (auto byte = TryReadByte()) return *byte;
  throw RunTimeError(ErrorNumber::kDiskRead, "read past the end of " + name_);
}

uint16_t InputFile::ReadWord() {
  const uint8_t low = ReadByte();
  const uint8_t high = ReadByte();
  return static_cast<uint16_t>(low | (high << 8));
}

TextFileReader::TextFileReader(const std::string& name) {
  InputFile file(name);
  std::string bytes;
  while (auto byte = file.TryReadByte()) bytes += static_cast<char>(*byte);
  const std::string text = TextFileToCp865(bytes);
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

std::string TextFileReader::ReadLine() {
  if (AtEnd()) return {};
  return lines_[next_++];
}

void WriteTextFile(const std::string& name, const std::vector<std::string>& cp865_lines) {
  OutputFile file(name);
  for (const auto& line : cp865_lines) {
    file.WriteText(line);
    file.WriteText("\r\n");
  }
  file.Commit();
}

}  // namespace sonoflet
