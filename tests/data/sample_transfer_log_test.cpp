// Every bundled sample file transferred whole by xfert2 into a fresh database over the
// bundled keyword definitions: the log names no keyword the store or the serializer
// could not place (a missing group, a key outside its group, a key without definition).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/child_process.h"
#include "support/extraction_file.h"
#include "support/keyword_log.h"

namespace {

const std::string kXfert2 = QV_XFERT2_PATH;

TEST(SampleTransferLog, NoKeywordIsMissingOrOutsideItsGroup) {
  const std::string dir = TestTempDir();
  const std::string kw = dir + "/t2.kw";
  ChildOutput build = RunChild(
      {kXfert2, "keywords", "build", std::string(QV_SOURCE_DIR) + "/data/t2-keywords.tsv", "-o", kw});
  ASSERT_EQ(build.status, 0) << build.out << build.err;

  for (const char* name : {"sample_tp2.txt", "sample_ct2.txt", "sample_pf2.txt"}) {
    const std::string db = dir + "/" + name + ".db";
    ChildOutput run = RunChild({kXfert2, "transfer", "--db", db, "--keywords", kw,
                                std::string(QV_SOURCE_DIR) + "/data/samples/" + name});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    // The run did transfer clients: a transfer that stopped early would log nothing too.
    EXPECT_TRUE(std::regex_search(run.err, std::regex("clients read, [1-9][0-9]* transferred")))
        << name << ": " << run.err;
    std::string log = WithoutNamedEntryRateReports(run.out);
    for (const char* problem : kKeywordProblems)
      EXPECT_EQ(log.find(problem), std::string::npos)
          << name << " logs \"" << problem << "\":\n" << run.out;
  }
}

}  // namespace
