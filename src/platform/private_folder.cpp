/*
 * Makes a folder with a random name, writes files into it and deletes the whole tree when its
 * owner goes. Instances come from Make, which returns one only after the folder exists. An
 * instance owns the folder as long as path_ is not empty, and moving it passes that duty on.
 */
#include "platform/private_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sonoflet {

std::optional<PrivateFolder> PrivateFolder::Make(std::string_view prefix) {
  std::string pattern =
      PrivateFolderParent(std::getenv("TMPDIR")) + "/" + std::string(prefix) + "-XXXXXX";
  // mkdtemp replaces the six X in `pattern` itself, so the string holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return PrivateFolder(std::move(pattern));
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from string may keep its text; left in place, it would make the old instance delete
  // the folder too.
  other.path_.clear();
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  // The folder is the program's own (made by mkdtemp, mode 0700): whatever stands in it,
  // written by the program or by the programs it ran, goes with it. Links are removed,
  // not followed.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string PrivateFolder::PathOf(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::optional<std::string> PrivateFolder::Write(std::string_view name,
                                                std::span<const uint8_t> bytes) {
  std::string path = PathOf(name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A partly written file stays until the folder goes, and O_EXCL makes a second Write of that
  // name fail.
  if (close(fd) != 0 || done != bytes.size()) return std::nullopt;
  return path;
}

std::optional<std::string> PrivateFolder::Write(std::string_view name, std::string_view text) {
  return Write(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string PrivateFolderParent(const char* tmpdir) {
  const auto part_of_a_name = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("/._-+", c) != nullptr;
  };
  if (tmpdir == nullptr || tmpdir[0] != '/') return "/tmp";
  const std::string_view path(tmpdir);
  // One unsuited character, such as a space, rejects the whole path.
  if (!std::all_of(path.begin(), path.end(), part_of_a_name)) return "/tmp";
  std::string parent(path);
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  return parent;
}

}  // namespace sonoflet
