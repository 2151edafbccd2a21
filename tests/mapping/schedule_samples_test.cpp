// MapReturn over every client of the bundled sample files, on a store over the bundled
// keyword definitions: every keyword the mapping writes is defined, in its group.
#include <gtest/gtest.h>

#include <string>

#include "mapping/mapping.h"
#include "mapping/schedule_fixture.h"
#include "record/kw_record.h"
#include "support/keyword_log.h"
#include "support/stdio_redirect.h"

namespace {

TEST(ScheduleSamples, EveryKeywordWrittenForTheSampleClientsIsDefined) {
  std::unique_ptr<TestDefs> bundled = BundledDefs();
  KwDefTable& defs = *bundled->defs;
  for (const char* name : {"sample_tp2.txt", "sample_ct2.txt", "sample_pf2.txt"}) {
    std::string path = std::string(QV_SOURCE_DIR) + "/data/samples/" + name;
    ASSERT_EQ(XferLdr(path.c_str()), 0) << name;
    int clients = 0;
    while (LoadClient() > 0) {
      ++clients;
      TableMgr store(defs.GroupKeywords());
      StdoutCapture capture;
      MapReturn(&store);
      KwRecord record(store, defs);
      bool serialized = record.Serialize();
      std::string log = WithoutNamedEntryRateReports(capture.End());
      EXPECT_TRUE(serialized) << name << " client " << clients;
      EXPECT_GT(record.m_nLen, 0u) << name << " client " << clients;
      for (const char* error : kKeywordProblems)
        EXPECT_EQ(log.find(error), std::string::npos) << name << " client " << clients << ": " << log;
    }
    EXPECT_GT(clients, 0) << name;
    ReleaseLoader();
  }
}

}  // namespace
