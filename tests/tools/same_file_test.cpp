// Outputs are refused when they name an input or another output under any spelling, and
// only then: two existing files are never taken for one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands.h"
#include "io_checks.h"
#include "same_file.h"
#include "support/extraction_file.h"

namespace {

std::string Touch(const std::string& path, const char* text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(SameFile, TellsFilesApartByIdentityNotSpelling) {
  std::string dir = TestTempDir();
  std::string a = Touch(dir + "/a.txt", "a");
  std::string b = Touch(dir + "/b.txt", "b");
  std::filesystem::create_directories(dir + "/sub");
  std::string aAgain = dir + "/sub/../a.txt";
  struct {
    const char* what;
    std::string first, second;
    bool same;
  } cases[] = {
      {"two existing files", a, b, false},
      {"one file, one spelling", a, a, true},
      {"one file, two spellings", a, aAgain, true},
      {"a file and one not made yet", a, dir + "/new.csv", false},
      {"one file not made yet, one spelling", dir + "/new.csv", dir + "/new.csv", true},
      {"two files not made yet", dir + "/new.csv", dir + "/other.csv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(xfert2::SameFile(c.first, c.second), c.same) << c.what;
}

// An existing report file beside the extraction file is not a clash; naming the
// extraction file is.
TEST(SameFile, AnExistingReportIsNotTakenForTheExtractionFile) {
  std::string dir = TestTempDir();
  xfert2::TransferOptions options;
  options.extraction = Touch(dir + "/f.txt", "clients");
  options.keywords = Touch(dir + "/t2.kw", "keywords");
  options.db = dir + "/c.db";
  options.reportCsv = Touch(dir + "/r.csv", "old report");
  std::string message;
  EXPECT_FALSE(xfert2::OutputsClash(options, &message)) << message;
  options.reportCsv = dir + "/sub/../f.txt";
  std::filesystem::create_directories(dir + "/sub");
  ASSERT_TRUE(xfert2::OutputsClash(options, &message));
  EXPECT_EQ(message, "--report " + options.reportCsv + " names the extraction file " + options.extraction +
                         ", which the transfer reads; name another file for --report");
}

}  // namespace
