/*
 * Tests ProjectInfoForm, which copies the project's info texts into editable fields, writes them
 * back on accept and can save them as defaults into a configuration table. Accept marks the
 * project modified and unsolved even with no change. makeDefault asks first, and only writes rows
 * the configuration already holds.
 */
#include "editors/project_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/table.h"
#include "editor_fixture.h"
#include "source_data_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(ProjectInfo, AcceptWritesTheTextsAndMarksModified) {
  test::EditorFixture f;
  f.p.proj.Info[kInfoClient] = "ACME";
  f.p.SetSolved(true);
  ProjectInfoForm form(f.p);
  EXPECT_EQ(form.fields[1], "ACME");
  // With no change at all, accept still sets Modified and clears Solved.
  form.accept();  // nothing changed: still modified and unsolved
  EXPECT_TRUE(f.p.proj.Modified);
  EXPECT_FALSE(f.p.proj.Solved);
  // This text is discarded by clear(), which also empties the client field that accept then stores
  // as "".
  form.fields[kInfoEmail] = std::string(50, 'x');
  form.clear();
  form.fields[kInfoEmail] = std::string(50, 'x');
  form.accept();
  EXPECT_EQ(f.p.proj.Info[kInfoClient], "");
  // 50 typed characters are cut to the 40 the email field keeps.
  EXPECT_EQ(f.p.proj.Info[kInfoEmail], std::string(40, 'x'));
}

// The configuration copy has its PFax row removed to show that makeDefault writes only existing
// rows. Fields 0 to 8 go into the Desc of PProject through PEmail. Answering No writes nothing,
// and neither answer touches the project's info or its Modified flag.
TEST(ProjectInfo, DefaultWritesEachExistingRecord) {
  test::EditorFixture f;
  fs::path dir = fs::temp_directory_path() / "vt_editors_projinfo";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string config = (dir / "VTDefs.XML").string();
  {
    Table t = Table::load(std::string(VORTELAN_SOURCE_DATA_DIR) + "/VTDefs.XML");
    if (Row* fax = t.locate({{"Parameter", "PFax"}})) t.remove(*fax);
    t.saveAs(config);
  }
  ProjectInfoForm form(f.p);
  for (size_t i = 0; i < 9; ++i) form.fields[i] = "text " + std::to_string(i);
  f.prompt.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(form.makeDefault(config));
  EXPECT_EQ(f.lastText(), "Use this information for new projects?");
  ASSERT_TRUE(form.makeDefault(config));
  Table t = Table::load(config);
  EXPECT_EQ(t.locate({{"Parameter", "PProject"}})->str("Desc"), "text 0");
  EXPECT_EQ(t.locate({{"Parameter", "PEmail"}})->str("Desc"), "text 8");
  EXPECT_EQ(t.locate({{"Parameter", "PFax"}}), nullptr);
  EXPECT_EQ(f.p.proj.Info[0], "");
  EXPECT_FALSE(f.p.proj.Modified);
  // A configuration that cannot be read is reported, not half-written.
  EXPECT_FALSE(form.makeDefault((dir / "missing.XML").string()));
  EXPECT_NE(f.lastText().find("Cannot open table file"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vt
