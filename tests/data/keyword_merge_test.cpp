// The bundled keyword definitions data/t2-keywords.tsv are the merge of the mapping
// areas' fragments data/keywords/*.tsv: the merge script's check agrees with the
// checked-in file, and it does notice a fragment edited without a new merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QV_SOURCE_DIR;

ChildOutput CheckMerge(const fs::path& root) {
  return RunChild({"python3", (root / "data" / "keywords" / "merge.py").string(), "--check"});
}

TEST(KeywordMerge, BundledDefinitionsAreTheMergeOfTheFragments) {
  ChildOutput check = CheckMerge(kSource);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(KeywordMerge, CheckFailsWhenAFragmentChangedAfterTheMerge) {
  // A copy of the data directory in which one fragment gains a keyword no other defines.
  const fs::path root = TestTempDir();
  fs::create_directories(root / "data" / "keywords");
  fs::copy_file(kSource / "data" / "t2-keywords.tsv", root / "data" / "t2-keywords.tsv",
                fs::copy_options::overwrite_existing);
  for (const auto& entry : fs::directory_iterator(kSource / "data" / "keywords"))
    fs::copy_file(entry.path(), root / "data" / "keywords" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  ChildOutput unchanged = CheckMerge(root);
  ASSERT_EQ(unchanged.status, 0) << unchanged.out << unchanged.err;

  std::ofstream(root / "data" / "keywords" / "statements.tsv", std::ios::app)
      << "29999\t0\t0\t4\t0\t0\t0\t0\n";
  ChildOutput changed = CheckMerge(root);
  EXPECT_NE(changed.status, 0);
  EXPECT_NE(changed.err.find("not the merge"), std::string::npos) << changed.err;
}

}  // namespace
