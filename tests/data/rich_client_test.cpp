// The bundled samples transferred through the exports into a temporary database with the
// bundled keyword definitions: records 23 and 22 of the rich TP2 client and of a CT2 and
// a PF2 client, byte for byte against records written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"
#include "support/host_db.h"
#include "support/kw_defs.h"
#include "support/stdio_redirect.h"

namespace {


// The hand-written record: "number<TAB>text" lines, each 2 little-endian bytes, the
// text and a NUL; '#' lines and blank lines are comments.
Bytes ExpectedItems(const std::string& name) {
  std::string path = std::string(QV_SOURCE_DIR) + "/tests/data/expected/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  Bytes bytes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    int number = std::atoi(line.substr(0, tab).c_str());
    bytes.push_back(static_cast<unsigned char>(number & 0xFF));
    bytes.push_back(static_cast<unsigned char>((number >> 8) & 0xFF));
    if (tab != std::string::npos) bytes.insert(bytes.end(), line.begin() + tab + 1, line.end());
    bytes.push_back(0);
  }
  return bytes;
}

// Keyword record bytes in the same notation, for a readable failure message.
std::string Items(const Bytes& bytes) {
  std::string out;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    int number = bytes[at] | bytes[at + 1] << 8;
    size_t end = at + 2;
    while (end < bytes.size() && bytes[end] != 0) ++end;
    out += std::to_string(number) + "\t" +
           std::string(bytes.begin() + static_cast<long>(at) + 2, bytes.begin() + static_cast<long>(end)) +
           "\n";
    at = end + 1;
  }
  return out;
}

struct Transferred {
  int account;
  std::string name;
};

int EndEachClient(void* context, int code, char* text) {
  if (code == 11 || code == 12) QvHost_EndClient();
  if (code == 11) {
    std::string t = text;
    size_t blank = t.find(' ');
    static_cast<std::vector<Transferred>*>(context)->push_back(
        {std::atoi(t.c_str()), blank == std::string::npos ? "" : t.substr(blank + 1)});
  }
  return 0;
}

// One sample file transferred whole; the client of that name is the one checked.
class SampleClient : public testing::Test {
 protected:
  SampleClient(const char* sample, const char* name, int year)
      : m_sample(sample), m_name(name), m_year(year) {}

  void SetUp() override {
    std::unique_ptr<TestDefs> defs = BundledDefs();
    ASSERT_TRUE(defs) << "the bundled keyword definitions do not load";
    ASSERT_TRUE(m_db.Open());
    std::string sample = std::string(QV_SOURCE_DIR) + "/data/samples/" + m_sample;
    XferT2_SetCallBack(1, &m_clients, EndEachClient);
    {
      StdoutCapture log;  // the library's log
      EXPECT_EQ(Xfer_T2(0, sample.c_str(), defs->path.data(), "", "", 0, 0, 0, 0, 0, 1), 0);
      m_log = log.End();
    }
    XferT2_SetCallBack(1, nullptr, nullptr);
    for (const Transferred& c : m_clients)
      if (c.name == m_name) m_account = c.account;
    ASSERT_GT(m_account, 0) << m_name << " was not transferred";
    m_stamp = static_cast<int32_t>(
        QueryInt(m_db.Path(), "SELECT stamp FROM client WHERE account = ?1", {m_account}));
  }

  // Checks the 20-byte header of a new member record and returns what follows it.
  Bytes Payload(int record, int nextYear = 0) {
    Bytes stored = MemberRecord(m_db.Path(), m_account, m_year + nextYear, record);
    Bytes header = Concat({LE32(static_cast<uint32_t>(m_account)), LE16(3525),
                           LE32(static_cast<uint32_t>(m_stamp)), LE32(1), LE32(8), LE16(0)});
    EXPECT_EQ(Slice(stored, 0, 20), header) << "record " << record;
    return stored.size() < 20 ? Bytes{} : Bytes(stored.begin() + 20, stored.end());
  }

  // The member record against the hand-written file, item by item and byte for byte.
  void ExpectRecord(int record, int nextYear, const std::string& expectedFile) {
    Bytes actual = Payload(record, nextYear);
    Bytes expected = ExpectedItems(expectedFile);
    EXPECT_EQ(Items(actual), Items(expected));
    EXPECT_TRUE(actual == expected) << "the bytes differ";
  }

  const char* m_sample;
  std::string m_name;
  int m_year;  // the client's year

  std::vector<Transferred> m_clients;
  std::string m_log;
  std::string m_dir = TestTempDir();  // the checkpoint file goes here
  CwdGuard m_cwd{m_dir};
  TempHostDb m_db{"sample_client.db"};
  int m_account = 0;
  int32_t m_stamp = 0;
};

// The rich client: the first client of the TP2 sample, year end 31-12-2023.
class RichClient : public SampleClient {
 protected:
  RichClient() : SampleClient("sample_tp2.txt", "Maple Leaf Consulting Inc.", 2023) {}
};

// A Quebec client of the CT2 sample, year end 31-08-2024.
class Ct2Client : public SampleClient {
 protected:
  Ct2Client() : SampleClient("sample_ct2.txt", "Boulangerie Saint-Laurent Inc.", 2024) {}
};

// An Ontario client of the PF2 sample, year end written 2023-12-31.
class Pf2Client : public SampleClient {
 protected:
  Pf2Client() : SampleClient("sample_pf2.txt", "Rideau Valley Engineering Ltd.", 2023) {}
};

TEST_F(RichClient, TheOtherTransferableClientsAreTransferredAndThe1985OneIsNot) {
  std::vector<std::string> names;
  for (const Transferred& c : m_clients) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Maple Leaf Consulting Inc.", "Prairie Grain Handlers Ltd.",
                                             "Coastal Software Corp."}));
}

TEST_F(RichClient, Record23MatchesTheHandWrittenRecord) {
  ExpectRecord(23, 0, "rich_client_record23.txt");
}

TEST_F(RichClient, Record22OfTheFollowingYearCarriesTheSameSchedules) {
  ExpectRecord(22, 1, "rich_client_record23.txt");
}

TEST_F(RichClient, Record22MatchesTheHandWrittenRecord) {
  ExpectRecord(22, 0, "rich_client_record22.txt");
}

TEST_F(Ct2Client, Record23MatchesTheHandWrittenRecord) {
  ExpectRecord(23, 0, "ct2_client_record23.txt");
}

TEST_F(Ct2Client, Record22MatchesTheHandWrittenRecord) {
  ExpectRecord(22, 0, "ct2_client_record22.txt");
}

TEST_F(Pf2Client, Record23MatchesTheHandWrittenRecord) {
  ExpectRecord(23, 0, "pf2_client_record23.txt");
}

TEST_F(Pf2Client, Record22MatchesTheHandWrittenRecord) {
  ExpectRecord(22, 0, "pf2_client_record22.txt");
}

}  // namespace
