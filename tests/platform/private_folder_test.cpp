// The private folder: made under a temporary folder whose path every player's
// configuration takes as it is, removed with everything in it.

#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace sonoflet {
namespace {

TEST(PrivateFolderParent, IsTmpdirWhenEveryPlayerCanReadItsPathElseTmp) {
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "/tmp"},
      {"", "/tmp"},
      {"relative/dir", "/tmp"},
      {"/home/me/my tmp", "/tmp"},  // the configuration takes no quotes
      {"/home/me/#tmp", "/tmp"},    // '#' starts a comment there
      {"/home/me/tmp\t", "/tmp"},
      {"/var/tmp/", "/var/tmp"},
      {"/run/user/1000/x_y-z.1+2", "/run/user/1000/x_y-z.1+2"},
  };
  for (const auto& [tmpdir, parent] : cases) {
    EXPECT_EQ(PrivateFolderParent(tmpdir), parent) << (tmpdir ? tmpdir : "(unset)");
  }
}

TEST(PrivateFolder, HoldsNewFilesOnlyAndGoesWithEverythingInIt) {
  std::string folder_path;
  {
    std::optional<PrivateFolder> folder = PrivateFolder::Make("sonoflet-test");
    ASSERT_TRUE(folder);
    folder_path = folder->path();
    EXPECT_EQ(std::filesystem::status(folder_path).permissions(),
              std::filesystem::perms::owner_all);
    const auto written = folder->Write("a.cfg", "bank 0\n");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, folder_path + "/a.cfg");
    EXPECT_FALSE(folder->Write("a.cfg", "again")) << "a file there is not written over";
    // What another program leaves in it, a link included, goes too (the link's target
    // stays).
    std::ofstream(folder->PathOf("player.log")) << "log";
    std::filesystem::create_symlink("/etc/hostname", folder->PathOf("link"));
    const PrivateFolder moved = std::move(*folder);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_path));
  EXPECT_TRUE(std::filesystem::exists("/etc/hostname"));
}

}  // namespace
}  // namespace sonoflet
