#pragma once
// A folder of the program's own under the system's temporary folder, for the files that
// another program or library reads (a player's configuration, a patch to play, a song):
// made with mode 0700 under a fresh name, never in the user's folder, and removed with
// everything in it when the instance goes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sonoflet {

class PrivateFolder {
 public:
  // A new folder named `prefix`, a dash and six random characters, in
  // PrivateFolderParent($TMPDIR); nothing when none can be made.
  static std::optional<PrivateFolder> Make(std::string_view prefix);

  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  PrivateFolder& operator=(PrivateFolder&&) = delete;
  ~PrivateFolder();

  const std::string& path() const { return path_; }
  // The folder's file `name`: its full path.
  std::string PathOf(std::string_view name) const;
  // Writes the new file `name` (never through a link or over a file there); its full
  // path, or nothing when it could not be written whole.
  std::optional<std::string> Write(std::string_view name, std::span<const uint8_t> bytes);
  std::optional<std::string> Write(std::string_view name, std::string_view text);

 private:
  explicit PrivateFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The folder private folders are made in: TMPDIR when it is an absolute path of the
// characters that every player's configuration takes as they are (letters, digits and
// / . _ - +), else /tmp.
std::string PrivateFolderParent(const char* tmpdir);

}  // namespace sonoflet
