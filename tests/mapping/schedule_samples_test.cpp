// MapReturn over every client of the bundled sample files, on a store over all keyword
// definition fragments: every keyword the mapping writes is defined, in its group.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"
#include "record/kw_record.h"
#include "support/stdio_redirect.h"

namespace {

// The definitions of every data/keywords fragment; a keyword defined twice keeps the
// definition of the first file in name order.
std::string AllFragmentsSection() {
  const std::filesystem::path dir = std::filesystem::path(QV_SOURCE_DIR) / "data" / "keywords";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".tsv") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::map<int, KwDef> merged;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<KwDef> defs;
    std::string error;
    EXPECT_TRUE(ParseKeywordTsv(text.str(), file.string(), &defs, &error)) << error;
    for (const KwDef& def : defs) merged.emplace(def.keyword, def);
  }
  std::vector<KwDef> defs;
  for (const auto& [keyword, def] : merged) defs.push_back(def);
  return DefinitionSection(defs);
}

TEST(ScheduleSamples, EveryKeywordWrittenForTheSampleClientsIsDefined) {
  KwDefs defs(AllFragmentsSection());
  for (const char* name : {"sample_tp2.txt", "sample_ct2.txt", "sample_pf2.txt"}) {
    std::string path = std::string(QV_SOURCE_DIR) + "/data/samples/" + name;
    ASSERT_EQ(XferLdr(path.c_str()), 0) << name;
    int clients = 0;
    while (LoadClient() > 0) {
      ++clients;
      TableMgr store(defs.Table());
      StdoutCapture capture;
      MapReturn(&store);
      KwRecord record(store, defs.Table());
      bool serialized = record.Serialize();
      std::string log = capture.End();
      EXPECT_TRUE(serialized) << name << " client " << clients;
      EXPECT_GT(record.m_nLen, 0u) << name << " client " << clients;
      for (const char* error : {"Failed BSearch", "Invalid cf id", "does not belong in group"})
        EXPECT_EQ(log.find(error), std::string::npos) << name << " client " << clients << ": " << log;
    }
    EXPECT_GT(clients, 0) << name;
    ReleaseLoader();
  }
}

}  // namespace
