#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <utility>

#include "base/codepage.h"
#include "base/errors.h"

namespace sonoflet {
namespace {

constexpr std::string_view kTemporaryPrefix = ".sonoflet-";
// As many links in a row as the kernel itself follows.
constexpr int kMaxLinkHops = 40;
constexpr int kNamingAttempts = 100;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

[[noreturn]] void RaiseNotAFile(const std::string& name) {
  throw RunTimeError(ErrorNumber::kFileNotFound, name + ": not a regular file");
}

// Opens a regular file for reading. The type is looked at before the open, so that a
// device is never opened, and the open does not wait for a FIFO's writer.
int OpenForReading(const std::string& name) {
  const std::string path = FileNameFromCp865(name);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) RaiseFileError(errno, name);
  if (!S_ISREG(info.st_mode)) RaiseNotAFile(name);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseFileError(errno, name);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    RaiseNotAFile(name);
  }
  return fd;
}

// Where writing `path` puts the file: the path itself, or, for a symbolic link, what the
// link (and any link it leads to) points at. `existing` receives the target's status
// when there is a target.
std::string FollowLinks(const std::string& path, const std::string& name,
                        std::optional<struct stat>& existing) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) RaiseFileError(errno, name);
      existing.reset();
      return current;
    }
    if (!S_ISLNK(info.st_mode)) {
      existing = info;
      return current;
    }
    std::array<char, 4096> link{};
    const ssize_t length = readlink(current.c_str(), link.data(), link.size());
    if (length < 0) RaiseFileError(errno, name);
    if (static_cast<std::size_t>(length) == link.size()) RaiseFileError(ENAMETOOLONG, name);
    const std::string points_to(link.data(), static_cast<std::size_t>(length));
    current = points_to.starts_with('/') ? points_to : DirectoryOf(current) + points_to;
  }
  RaiseFileError(ELOOP, name);
}

std::string RandomSuffix() {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<uint8_t, 6> bytes{};
  if (getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
    // Only unlikeness is needed: a name that is taken is tried again with another.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto seed = static_cast<uint64_t>(now.tv_nsec) * 2654435761u;
    for (auto& byte : bytes) byte = static_cast<uint8_t>(seed >>= 5);
  }
  std::string suffix;
  for (uint8_t byte : bytes) suffix += kLetters[byte % kLetters.size()];
  return suffix;
}

std::string TemporaryStem(const std::string& directory) {
  return directory + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
}

// Whether the process whose id a temporary file's name carries is still running. A name
// without an id (one from an earlier version) has no known owner.
bool OwnerRuns(std::string_view file_name) {
  std::string_view rest = file_name.substr(kTemporaryPrefix.size());
  const auto dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return false;
  long id = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
    id = id * 10 + (c - '0');
  }
  if (id <= 0) return false;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// The file /proc/self/fd shows for a descriptor, through which an anonymous file gets
// its name.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

bool NameStaysInFolder(std::string_view name) {
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

bool FileExists(const std::string& name) {
  if (name.empty()) return false;
  const std::string path = FileNameFromCp865(name);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE) RaiseFileError(errno, name);
    return false;
  }
  close(fd);
  return true;
}

DescriptorContents ReadToEnd(int fd, uint64_t limit_bytes) {
  DescriptorContents contents;
  // Left unfilled: a small file touches only the first page of it.
  std::array<char, 64 * 1024> chunk;
  for (;;) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      contents.read_error = errno;
      return contents;
    }
    if (got == 0) return contents;
    if (contents.bytes.size() + static_cast<std::size_t>(got) > limit_bytes) {
      contents.too_large = true;
      return contents;
    }
    contents.bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::optional<std::string> ReadWholeFile(const std::string& name, uint64_t limit_bytes) {
  const int fd = OpenForReading(name);
  DescriptorContents contents = ReadToEnd(fd, limit_bytes);
  close(fd);
  if (contents.read_error != 0) {
    throw RunTimeError(ErrorNumber::kDiskRead, "disk read error: " + name);
  }
  if (contents.too_large) return std::nullopt;
  return std::move(contents.bytes);
}

void RemoveStaleTemporaryFiles() {
  DIR* directory = opendir(".");
  if (directory == nullptr) return;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix) || OwnerRuns(name)) continue;
    const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A file that a live writer holds is locked; the name must still be this file.
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      unlink(name.c_str());
    }
    close(fd);
  }
  closedir(directory);
}

OutputFile::OutputFile(const std::string& name)
    : name_(name), buffer_(std::make_unique_for_overwrite<uint8_t[]>(kBufferSize)) {
  Open();
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Open() {
  if (name_.empty()) RaiseFileError(ENOENT, "(empty name)");
  std::optional<struct stat> existing;
  target_path_ = FollowLinks(FileNameFromCp865(name_), name_, existing);
  target_ = Target{};
  if (existing) {
    if (!S_ISREG(existing->st_mode)) {
      throw RunTimeError(ErrorNumber::kAccessDenied, name_ + ": not a regular file");
    }
    // The rename needs only the folder's permission; the file's own says whether the
    // user may change it.
    if (faccessat(AT_FDCWD, target_path_.c_str(), W_OK, AT_EACCESS) != 0) {
      RaiseFileError(errno, name_);
    }
    // The temporary file comes later, if at all; the folder must be able to take it.
    const std::string directory = DirectoryOf(target_path_);
    if (faccessat(AT_FDCWD, directory.empty() ? "." : directory.c_str(), W_OK | X_OK, AT_EACCESS) !=
        0) {
      RaiseFileError(errno, name_);
    }
    target_ = Target{true, static_cast<uint64_t>(existing->st_size), existing->st_uid,
                     existing->st_gid, existing->st_mode & 07777};
  }
  same_so_far_ = target_.exists;
  used_ = 0;
  written_ = 0;
  open_ = true;
  if (!target_.exists) CreateTemporaryFile();
}

void OutputFile::CreateTemporaryFile() {
  const std::string directory = DirectoryOf(target_path_);
  const std::string open_directory = directory.empty() ? std::string(".") : directory;
  fd_ = open(open_directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0 && access(DescriptorPath(fd_).c_str(), F_OK) != 0) {
    // Without /proc the anonymous file could not be given its name.
    close(fd_);
    fd_ = -1;
    errno = EOPNOTSUPP;
  }
  if (fd_ < 0) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
      if (error == ENOENT) {
        throw RunTimeError(ErrorNumber::kPathNotFound, name_ + ": the folder is not there");
      }
      RaiseFileError(error, name_);
    }
    std::string pattern = TemporaryStem(directory) + "XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) RaiseFileError(errno, name_);
    temp_path_ = pattern;
    // The lock tells RemoveStaleTemporaryFiles of another run that this file is in use.
    flock(fd_, LOCK_EX);
    if (!target_.exists) fchmod(fd_, NewFileMode());
  }
  if (target_.exists) {
    // Where the owner cannot be given away, the group perhaps can.
    if (fchown(fd_, target_.owner, target_.group) != 0) {
      [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), target_.group);
    }
    fchmod(fd_, target_.mode);
  }
}

bool OutputFile::TargetHolds(uint64_t offset_bytes, std::span<const uint8_t> bytes, bool last) {
  if (offset_bytes + bytes.size() > target_.size_bytes) return false;
  if (target_fd_ < 0) {
    target_fd_ =
        open(target_path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (target_fd_ < 0 || fstat(target_fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  }
  if (!read_back_) read_back_ = std::make_unique_for_overwrite<uint8_t[]>(kReadBackBytes);
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t piece = std::min(kReadBackBytes, bytes.size() - done);
    std::size_t got = 0;
    while (got < piece) {
      const ssize_t n = pread(target_fd_, read_back_.get() + got, piece - got,
                              static_cast<off_t>(offset_bytes + done + got));
      if (n < 0 && errno == EINTR) continue;
      // A regular file reads short only at its end.
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    if (!std::equal(read_back_.get(), read_back_.get() + piece,
                    bytes.begin() + static_cast<std::ptrdiff_t>(done))) {
      return false;
    }
    done += piece;
  }
  if (!last) return true;
  // The target as it is now, grown or cut since Open included, ends where the bytes end.
  struct stat info {};
  return fstat(target_fd_, &info) == 0 &&
         static_cast<uint64_t>(info.st_size) == offset_bytes + bytes.size();
}

void OutputFile::WriteBytes(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) WriteByte(b);
}

void OutputFile::WriteText(const std::string& cp865) {
  for (char c : cp865) WriteByte(static_cast<uint8_t>(c));
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  if (same_so_far_) same_so_far_ = TargetHolds(written_, {buffer_.get(), used_}, false);
  if (fd_ < 0) CreateTemporaryFile();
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

bool OutputFile::NameTheAnonymousFileAsTheTarget() {
  if (target_.exists) return false;
  // linkat never replaces a name: a file that has come there since Open is replaced
  // through a temporary name as any other.
  return linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), AT_FDCWD, target_path_.c_str(),
                AT_SYMLINK_FOLLOW) == 0;
}

void OutputFile::NameTheAnonymousFile() {
  const std::string stem = TemporaryStem(DirectoryOf(target_path_));
  const std::string descriptor = DescriptorPath(fd_);
  flock(fd_, LOCK_EX);
  for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
    std::string candidate = stem + RandomSuffix();
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_path_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) RaiseFileError(errno, name_);
  }
  RaiseFileError(EEXIST, name_);
}

void OutputFile::Commit() {
  if (!open_) return;
  try {
    if (same_so_far_ && written_ + used_ == target_.size_bytes &&
        TargetHolds(written_, {buffer_.get(), used_}, true)) {
      // The target holds these bytes already: it stays as it is, untouched.
      Discard();
      return;
    }
    same_so_far_ = false;
    if (fd_ < 0) CreateTemporaryFile();
    Flush();
    // A new file takes its own name at once, complete; any other goes through a
    // temporary name and a rename over the target.
    if (!(temp_path_.empty() && NameTheAnonymousFileAsTheTarget())) {
      if (temp_path_.empty()) NameTheAnonymousFile();
      if (rename(temp_path_.c_str(), target_path_.c_str()) != 0) RaiseFileError(errno, name_);
    }
  } catch (...) {
    Discard();
    throw;
  }
  temp_path_.clear();
  if (target_fd_ >= 0) close(target_fd_);
  target_fd_ = -1;
  open_ = false;
  // Closed only now: the lock covers the file for as long as it has a temporary name.
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) throw RunTimeError(ErrorNumber::kDiskWrite, "disk write error: " + name_);
}

void OutputFile::Discard() {
  if (target_fd_ >= 0) close(target_fd_);
  target_fd_ = -1;
  if (fd_ >= 0) {
    if (!temp_path_.empty()) unlink(temp_path_.c_str());
    close(fd_);
  }
  temp_path_.clear();
  fd_ = -1;
  open_ = false;
  same_so_far_ = false;
  used_ = 0;
  written_ = 0;
}

void OutputFile::Reopen() {
  Discard();
  Open();
}

InputFile::InputFile(const std::string& name) : name_(name) {
  fd_ = OpenForReading(name);
  buffer_ = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

bool InputFile::Fill() {
  for (;;) {
    const ssize_t n = read(fd_, buffer_.get(), kBufferSize);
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

TextLines::TextLines(std::string_view file_bytes) {
  const std::string text = TextFileToCp865(file_bytes);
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

std::string TextLines::ReadLine() {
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
