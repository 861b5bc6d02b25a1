/*
 * Reads and writes whole files through POSIX calls and reports failure as a text instead of
 * throwing it. Writing goes through a temporary file: it is created, given its mode, filled,
 * closed and only then renamed over the target. Errors after its creation remove it again.
 */
#include "pat/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sonoflet::pat {
namespace {

// Must run before another call can change errno.
std::string Reason() {
  return std::strerror(errno);
}

// The mask can only be read by setting it, so it is put back at once; 022 gives 0644.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::variant<std::vector<uint8_t>, std::string> ReadWholeFile(const std::string& path,
                                                              uint64_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Reason();
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::string("not a regular file");
  }
  if (static_cast<uint64_t>(info.st_size) > limit) {
    close(fd);
    return "larger than " + std::to_string(limit) + " bytes";
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = Reason();
      close(fd);
      return why;
    }
    if (got == 0) break;  // the file shrank while it was read
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  bytes.resize(done);
  return bytes;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::error_code ignored;
  std::string target = path;
  // A rename onto the link would replace the link itself, so its target is looked up first.
  if (std::filesystem::is_symlink(path, ignored)) {
    const auto resolved = std::filesystem::weakly_canonical(path, ignored);
    if (!resolved.empty()) target = resolved.string();
  }
  struct stat existing {};
  const mode_t mode =
      stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  // In the target's folder because rename cannot cross file systems.
  std::string temporary = FolderOf(target) + ".sonoflet-pat-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Reason();
  // mkstemp opens the file for its owner only.
  fchmod(fd, mode);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const std::string why = Reason();
      close(fd);
      unlink(temporary.c_str());
      return why;
    }
    done += static_cast<std::size_t>(put);
  }
  // A failed close can report a late write error, so it prevents the rename.
  if (close(fd) != 0 || rename(temporary.c_str(), target.c_str()) != 0) {
    const std::string why = Reason();
    unlink(temporary.c_str());
    return why;
  }
  return std::nullopt;
}

std::string FolderOf(const std::string& path) {
  // The slash is kept, so a file name can be appended directly.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace sonoflet::pat
