// Where the programs find their shipped data: installed beside the executable, through the build
// tree's link, or where VORTELAN_DATA_DIR points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/data_location.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class DataLocation : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    root = fs::temp_directory_path() / ("vt_data_location_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix" / "bin");
  }
  void TearDown() override { fs::remove_all(root); }
  // A folder holding the units table (the file the lookup tests for), or an empty one.
  fs::path dataFolder(const fs::path& dir, bool withTables = true) {
    fs::create_directories(dir);
    if (withTables) std::ofstream(dir / "Units.XML") << "<DATAPACKET/>";
    return dir;
  }
  fs::path bin() const { return root / "prefix" / "bin"; }
};

TEST_F(DataLocation, InstalledFolderBesideTheExecutableIsFound) {
  dataFolder(root / "prefix" / "share" / "vortelan");
  EXPECT_EQ(findShippedDataDir(bin(), nullptr), root / "prefix" / "share" / "vortelan");
}

TEST_F(DataLocation, ACopiedPrefixFindsItsOwnCopy) {
  dataFolder(root / "prefix" / "share" / "vortelan");
  fs::copy(root / "prefix", root / "elsewhere", fs::copy_options::recursive);
  fs::remove_all(root / "prefix");
  EXPECT_EQ(findShippedDataDir(root / "elsewhere" / "bin", ""), root / "elsewhere" / "share" / "vortelan");
}

TEST_F(DataLocation, BuildTreeFollowsItsLinkToTheSourceData) {
  fs::path source = dataFolder(root / "src" / "data");
  fs::create_directories(root / "build");
  fs::create_directory_symlink(source, root / "build" / kBuildTreeDataLink);
  EXPECT_EQ(findShippedDataDir(root / "build", nullptr), root / "build" / kBuildTreeDataLink);
}

TEST_F(DataLocation, InstalledFolderWinsOverTheBuildLink) {
  dataFolder(root / "prefix" / "share" / "vortelan");
  fs::create_directory_symlink(dataFolder(root / "src" / "data"), bin() / kBuildTreeDataLink);
  EXPECT_EQ(findShippedDataDir(bin(), nullptr), root / "prefix" / "share" / "vortelan");
}

TEST_F(DataLocation, FoldersWithoutTheTablesAreNotTaken) {
  dataFolder(root / "prefix" / "share" / "vortelan", false);
  fs::create_directory_symlink(root / "missing", bin() / kBuildTreeDataLink);
  EXPECT_TRUE(findShippedDataDir(bin(), nullptr).empty());
  EXPECT_TRUE(findShippedDataDir(fs::path(), nullptr).empty());
}

TEST_F(DataLocation, EnvironmentOverrideIsTakenAsItStands) {
  dataFolder(root / "prefix" / "share" / "vortelan");
  const fs::path elsewhere = root / "nowhere" / "data";
  // Even a folder that does not exist: the user asked for it, and the program then names the
  // files it misses there rather than quietly using another copy.
  EXPECT_EQ(findShippedDataDir(bin(), elsewhere.c_str()), elsewhere);
  // A relative setting is made absolute and tidied.
  fs::path rel = findShippedDataDir(bin(), "some/../data");
  EXPECT_TRUE(rel.is_absolute());
  EXPECT_EQ(rel.filename(), "data");
  EXPECT_EQ(rel.parent_path(), fs::current_path());
}

}  // namespace
}  // namespace vt
