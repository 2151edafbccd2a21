// Whole transfers through the exports into a temporary client database: account numbers,
// checkpoint file, stamps, the client row, the permanent record and member records 22
// and 23 as stored, and the progress reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "qvrflat/qvrflat.h"
#include "qvrxfrt2.h"
#include "support/extraction_file.h"
#include "support/field_file.h"
#include "support/host_db.h"
#include "support/stdio_redirect.h"

namespace {

constexpr int32_t PINNED_TIME = 1700000000;  // the time of day during these runs
constexpr int TP2 = 1;

struct Report {
  int code;
  std::string text;
};

struct Reports {
  std::vector<Report> all;
  bool failUntilFirstSkip = false;  // record creation fails until the first code 12
};

int Collect(void* context, int code, char* text) {
  Reports* r = static_cast<Reports*>(context);
  r->all.push_back({code, text});
  if (code == 12 && r->failUntilFirstSkip) QvHost_FailRecordCreation(0);
  return 0;
}

std::vector<int> Codes(const Reports& r) {
  std::vector<int> codes;
  for (const Report& x : r.all) codes.push_back(x.code);
  return codes;
}

// The account numbers of the transferred clients, from their code-11 texts.
std::vector<int> Accounts(const Reports& r) {
  std::vector<int> accounts;
  for (const Report& x : r.all)
    if (x.code == 11) accounts.push_back(std::atoi(x.text.c_str()));
  return accounts;
}

FieldTexts Client(const std::string& name, const std::string& yearEnd, const std::string& key) {
  return {{2241, name}, {2385, yearEnd}, {1996, key}};
}

Bytes Blanks(size_t n) { return Bytes(n, ' '); }

Bytes Padded(const std::string& text, size_t n) {
  Bytes b = Text(text.substr(0, n));
  b.resize(n, ' ');
  return b;
}

// The 20-byte header of a new member record 22 or 23.
Bytes MemberHeader(int32_t memberId, int32_t stamp) {
  return Concat({LE32(memberId), LE16(3525), LE32(stamp), LE32(1), LE32(8), LE16(0)});
}

// The keyword record bytes behind a member record's 20-byte header.
Bytes Payload(const Bytes& record) {
  return record.size() < 20 ? Bytes{} : Bytes(record.begin() + 20, record.end());
}

// The 150-byte header of a permanent record, language '1'. name60 and yearEnd are what
// the identification mapping left in the fixed record.
Bytes PermanentHeader(int32_t account, const Bytes& name60, uint32_t yearEnd, int32_t stamp) {
  return Concat({LE32(account), Blanks(4), name60, LE32(yearEnd), LE32(0), LE32(stamp), LE16(3525),
                 Blanks(11), {3}, Blanks(13), Text("11"), Blanks(3), LE32(0), LE32(PINNED_TIME),
                 LE32(1), Blanks(8), {0}, Blanks(17)});
}

// The committed QvDbRec_t bytes of a client.
Bytes ClientRow(int32_t account, const Bytes& name20, int32_t year, uint32_t yearEnd, int32_t stamp) {
  return Concat({LE32(account), LE32(1), name20, LE32(account), LE32(year), LE32(yearEnd),
                 Bytes(12, 0), LE32(stamp), LE16(3525), Bytes(16, 0), LE16(0x1000), Bytes(52, 0)});
}

class XferE2E : public testing::Test {
 protected:
  void SetUp() override { QvPinTime32(PINNED_TIME); }
  void TearDown() override {
    QvUnpinTime32();
    QvHost_FailRecordCreation(0);
  }

  // One transfer of the clients through the exports; the library's log goes to m_log.
  Reports Transfer(const std::vector<FieldTexts>& clients, long firstAccount = 1) {
    return TransferFile(ExtractionByField(TP2, clients), firstAccount);
  }

  Reports TransferFile(const std::string& bytes, long firstAccount = 1) {
    std::string path = WriteTempFile("clients.txt", bytes);
    XferT2_SetCallBack(1, &m_reports, Collect);
    {
      StdoutCapture log;
      char kw[] = "/nonexistent/keywords.kw";
      EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, firstAccount), 0);
      m_log = log.End();
    }
    XferT2_SetCallBack(1, nullptr, nullptr);
    Reports r = m_reports;
    m_reports = Reports{};
    return r;
  }

  void WriteCheckpoint(const std::string& text) { WriteTempFile("CHKPT", text); }

  const std::string& Db() const { return m_db.Path(); }

  int64_t Stamp(int account) {
    return QueryInt(Db(), "SELECT stamp FROM client WHERE account = ?1", {account});
  }

  // The name and year end the identification mapping put into the fixed record, read
  // from the stored permanent record; each must be the blank reset value or the client's.
  void CheckMappedHeader(const Bytes& perm, const std::string& name, uint32_t yearEnd) {
    Bytes name60 = Slice(perm, 8, 60);
    EXPECT_TRUE(name60 == Blanks(60) || name60 == Padded(name, 60));
    Bytes end = Slice(perm, 68, 4);
    EXPECT_TRUE(end == LE32(0) || end == LE32(yearEnd));
  }

  Reports m_reports;
  std::string m_log;                  // the library's log of the last transfer
  std::string m_dir = TestTempDir();  // the checkpoint file is looked for here
  CwdGuard m_cwd{m_dir};
  TempHostDb m_db;
};

TEST_F(XferE2E, TransferredClientStoresItsRowAndRecords) {
  int merged = XferT2_GetNumberMerged();
  Reports r = Transfer({Client("Maple Leaf Holdings Incorporated", "31-12-2024", "111111111")});
  EXPECT_EQ(XferT2_GetNumberMerged(), merged + 1);
  ASSERT_EQ(Codes(r), (std::vector<int>{10, 10, 11}));
  EXPECT_EQ(r.all[0].text, "");
  EXPECT_EQ(r.all[1].text, "");
  int account = Accounts(r).at(0);
  EXPECT_EQ(r.all[2].text, std::to_string(account) + " Maple Leaf Holdings Incorporated");
  int stamp = static_cast<int>(Stamp(account));
  EXPECT_EQ(QueryInt(Db(), "SELECT year FROM client WHERE account = ?1", {account}), 2024);

  Bytes perm = MemberRecord(Db(), account, 2024, 0);
  ASSERT_GE(perm.size(), 150u);
  CheckMappedHeader(perm, "Maple Leaf Holdings Incorporated", 1231);
  Bytes name60 = Slice(perm, 8, 60);
  uint32_t yearEnd = static_cast<uint32_t>(I32At(perm, 68));
  EXPECT_EQ(Slice(perm, 0, 150), PermanentHeader(account, name60, yearEnd, stamp));
  // The same permanent record goes into the following year's new family file.
  EXPECT_EQ(MemberRecord(Db(), account, 2025, 0), perm);

  Bytes name20(name60.begin(), name60.begin() + 20);
  EXPECT_EQ(ClientRecord(Db(), account), ClientRow(account, name20, 2024, yearEnd, stamp));

  // Records 23 and 22 of the year, 22 of the following year, each a new header and its
  // step's keyword record: the schedules' in 23 and next year's 22, the statements' in
  // this year's 22.
  Bytes header = MemberHeader(account, stamp);
  Bytes rec23 = MemberRecord(Db(), account, 2024, 23);
  EXPECT_EQ(Slice(rec23, 0, 20), header);
  EXPECT_EQ(Slice(MemberRecord(Db(), account, 2024, 22), 0, 20), header);
  EXPECT_EQ(MemberRecord(Db(), account, 2025, 22), rec23);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM member_record WHERE year = 2025 AND record = 23"), 0);
  EXPECT_EQ(QueryInts(Db(), "SELECT year FROM family_file WHERE account = ?1 ORDER BY year", {account}),
            (std::vector<int64_t>{2024, 2025}));
}

TEST_F(XferE2E, ClientsWithTheSameKeyShareAnAccount) {
  // Same year with the file directory: the first client's return (record 23) makes CheckAcct
  // answer true, so the second is a different client. The following year's family file,
  // which the first client's transfer made, holds no return of that year yet.
  struct {
    const char* name;
    const char* secondYearEnd;
    bool withFileDir;
    bool shared;
  } cases[] = {
      {"no file directory, same year", "31-12-2024", false, true},
      {"family file of the year not there yet", "31-12-2027", true, true},
      {"family file of the year already there", "31-12-2024", true, false},
      {"next year, its file carried forward", "31-12-2025", true, true},
  };
  CQVFileDir* dir = g_pCQVFileDir;
  for (const auto& c : cases) {
    g_pCQVFileDir = c.withFileDir ? dir : nullptr;
    Reports r = Transfer({Client("A Inc", "31-12-2024", "abc123456"),
                          Client("A Inc", c.secondYearEnd, "ABC123456"),
                          Client("B Ltd", "31-12-2024", "999999999")});
    g_pCQVFileDir = dir;
    std::vector<int> a = Accounts(r);
    ASSERT_EQ(a.size(), 3u) << c.name;
    EXPECT_EQ(a[0] == a[1], c.shared) << c.name;
    EXPECT_NE(a[2], a[0]) << c.name;
    EXPECT_NE(a[2], a[1]) << c.name;
    if (c.shared) {
      // The second client keeps the first one's stamp.
      EXPECT_EQ(Stamp(a[1]), I32At(MemberRecord(Db(), a[0], 2024, 0), 76)) << c.name;
    }
  }
}

// A corporation's second year lands in its first year's account, in one file or in a
// second transfer that knows the account from the checkpoint file. Record 22 of the
// second year then holds what the first year carried forward (its schedules) followed by
// the second year's statements.
TEST_F(XferE2E, SecondYearLandsInTheFirstYearsAccount) {
  FieldTexts first = Client("Two Year Ltd", "31-12-2023", "222222222RC0001");
  FieldTexts second = Client("Two Year Ltd", "31-12-2024", "222222222RC0001");
  // The second year's statements as a transfer of that year alone stores them.
  std::vector<int> alone = Accounts(Transfer({second}));
  ASSERT_EQ(alone.size(), 1u);
  Bytes statements2024 = Payload(MemberRecord(Db(), alone[0], 2024, 22));
  ExecSqlOn(Db(), "DELETE FROM member_record");
  ExecSqlOn(Db(), "DELETE FROM family_file");
  ExecSqlOn(Db(), "DELETE FROM client");

  for (bool oneFile : {true, false}) {
    SCOPED_TRACE(oneFile ? "one file" : "two files");
    std::vector<int> a;
    Bytes carried;
    if (oneFile) {
      a = Accounts(Transfer({first, second}));
    } else {
      a = Accounts(Transfer({first}));
      ASSERT_EQ(a.size(), 1u);
      carried = MemberRecord(Db(), a[0], 2024, 22);
      WriteCheckpoint(std::to_string(a[0]) + " " + std::to_string(Stamp(a[0])) + " 222222222RC0001\n");
      std::vector<int> b = Accounts(Transfer({second}));
      std::remove("CHKPT");
      a.insert(a.end(), b.begin(), b.end());
    }
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], a[0]);
    Bytes rec23of2023 = MemberRecord(Db(), a[0], 2023, 23);
    if (oneFile) carried = Concat({MemberHeader(a[0], static_cast<int32_t>(Stamp(a[0]))), Payload(rec23of2023)});
    EXPECT_EQ(carried, rec23of2023);  // the carried-forward schedules, as record 22 of 2024
    EXPECT_EQ(MemberRecord(Db(), a[0], 2024, 22), Concat({carried, statements2024}));
    EXPECT_FALSE(MemberRecord(Db(), a[0], 2024, 23).empty());
    EXPECT_EQ(QueryInts(Db(), "SELECT year FROM family_file WHERE account = ?1 ORDER BY year", {a[0]}),
              (std::vector<int64_t>{2023, 2024, 2025}));
    EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM client"), 1);
    ExecSqlOn(Db(), "DELETE FROM member_record");
    ExecSqlOn(Db(), "DELETE FROM family_file");
    ExecSqlOn(Db(), "DELETE FROM client");
  }
}

// More new clients than the account table's first size: every one is remembered, so a
// business number seen 2,499 clients earlier keeps its account in another year.
TEST_F(XferE2E, AClientAfterTwoThousandOthersKeepsItsAccount) {
  std::vector<FieldTexts> clients;
  for (int i = 0; i < 2499; ++i)
    clients.push_back(Client("Client " + std::to_string(i), "31-12-2024", std::to_string(100000000 + i)));
  clients.push_back(Client("Client 0", "31-12-2025", "100000000"));
  std::vector<int> a = Accounts(Transfer(clients));
  ASSERT_EQ(a.size(), 2500u);
  EXPECT_EQ(a.back(), a.front());
  EXPECT_EQ(std::set<int>(a.begin(), a.end() - 1).size(), 2499u);
  EXPECT_EQ(m_log.find("ACCOUNTTABLESIZE"), std::string::npos);
}

TEST_F(XferE2E, CheckpointGivesAccountAndStamp) {
  WriteCheckpoint(
      "0000000042 0000001234 123456789\n"
      "not a checkpoint line\n"
      "0000000077 0000000555 abcdef123\n"
      "0000000088 0000000999 123456789RC0001\n");
  Reports r = Transfer({Client("Forty Two Ltd", "30-06-2024", "123456789"),
                        Client("Seventy Seven Inc", "30-06-2024", "ABCDEF123"),
                        Client("Eighty Eight Inc", "30-06-2024", "123456789rc0001"),
                        Client("Other Program Inc", "30-06-2024", "123456789RC0002")});
  std::vector<int> a = Accounts(r);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(r.all[2].text, "42 Forty Two Ltd");
  EXPECT_EQ(a[1], 77);  // the key matches ignoring case
  EXPECT_EQ(a[2], 88);  // a business number with its program account is matched whole
  EXPECT_NE(a[3], 88);  // another program account of the same business is another client
  EXPECT_NE(a[3], 42);
  EXPECT_NE(m_log.find("Skipped line 2 of CHKPT: it does not hold an account number, a stamp "
                        "and a key\nRead 3 account numbers from old check point file\n"),
            std::string::npos)
      << m_log;

  // The stamp of the checkpoint line goes everywhere the client's stamp is kept.
  EXPECT_EQ(Stamp(42), 1234);
  EXPECT_EQ(I32At(ClientRecord(Db(), 42), 52), 1234);
  EXPECT_EQ(I32At(MemberRecord(Db(), 42, 2024, 0), 76), 1234);
  EXPECT_EQ(Slice(MemberRecord(Db(), 42, 2024, 23), 0, 20), MemberHeader(42, 1234));
  EXPECT_EQ(Slice(MemberRecord(Db(), 42, 2025, 22), 0, 20), MemberHeader(42, 1234));
  EXPECT_EQ(Stamp(77), 555);
  EXPECT_EQ(Stamp(88), 999);
}

// Whether values are equal; says which were not on standard error.
template <typename T>
bool Same(const char* what, const T& got, const T& want) {
  if (got == want) return true;
  std::fprintf(stderr, "%s differs\n", what);
  return false;
}

TEST_F(XferE2E, FirstAccountThenContinuesInTheNextTransfer) {
  // The next account number lives as long as the library and other tests raise it, so
  // the runs go into a freshly started process of this test alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto freshProcess = [this]() {
    Reports first = Transfer(
        {Client("A", "31-12-2024", "100000001"), Client("B", "31-12-2024", "100000002")}, 500);
    Reports second = Transfer({Client("C", "31-12-2024", "100000003")}, 500);
    bool ok = Same("first run", Accounts(first), std::vector<int>{500, 501});
    ok = Same("second run", Accounts(second), std::vector<int>{502}) && ok;
    ok = Same("client rows", QueryInts(Db(), "SELECT account FROM client ORDER BY account"),
              std::vector<int64_t>{500, 501, 502}) && ok;
    return ok;
  };
  EXPECT_EXIT(std::exit(freshProcess() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST_F(XferE2E, EmptyKeyAlwaysGetsANewAccount) {
  CQVFileDir* dir = g_pCQVFileDir;
  g_pCQVFileDir = nullptr;  // nothing but the key could make them share
  Reports r = Transfer({Client("A", "31-12-2024", ""), Client("B", "31-12-2024", ""),
                        Client("C", "31-12-2024", "")});
  g_pCQVFileDir = dir;
  std::vector<int> a = Accounts(r);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[1], a[0] + 1);
  EXPECT_EQ(a[2], a[0] + 2);
}

TEST_F(XferE2E, StampsIncreaseWithinOneSecond) {
  Reports r = Transfer({Client("A", "31-12-2024", "200000001"), Client("B", "31-12-2024", "200000002"),
                        Client("C", "31-12-2024", "200000003")});
  std::vector<int> a = Accounts(r);
  ASSERT_EQ(a.size(), 3u);
  // The driver and the identity step each take a stamp per client.
  int64_t s0 = Stamp(a[0]);
  EXPECT_GE(s0, PINNED_TIME + 1);
  EXPECT_EQ(Stamp(a[1]), s0 + 2);
  EXPECT_EQ(Stamp(a[2]), s0 + 4);
  for (int account : a) {
    int64_t stamp = Stamp(account);
    EXPECT_EQ(I32At(ClientRecord(Db(), account), 52), stamp);
    EXPECT_EQ(I32At(MemberRecord(Db(), account, 2024, 0), 76), stamp);
    EXPECT_EQ(I32At(MemberRecord(Db(), account, 2024, 0), 116), PINNED_TIME);
    EXPECT_EQ(Slice(MemberRecord(Db(), account, 2024, 22), 0, 20),
              MemberHeader(account, static_cast<int32_t>(stamp)));
  }
}

TEST_F(XferE2E, FollowingYearRecordsAlreadyThere) {
  WriteCheckpoint("42 1234 300000042\n43 1235 300000043\n");
  // Account 42: the following year holds a bare record 22 and a permanent record of
  // more than the header; account 43: a permanent record of exactly the header.
  Bytes old22 = MemberHeader(42, 7);
  old22[14] = 0xFF;
  Bytes oldPerm42(151, 'p');
  Bytes oldPerm43(150, 'q');
  SeedMemberRecord(Db(), 42, 2025, 22, old22);
  SeedMemberRecord(Db(), 42, 2025, 0, oldPerm42);
  SeedMemberRecord(Db(), 43, 2025, 0, oldPerm43);
  Reports r = Transfer({Client("A", "31-12-2024", "300000042"), Client("B", "31-12-2024", "300000043")});
  ASSERT_EQ(Accounts(r), (std::vector<int>{42, 43}));
  // A bare header is replaced by a new record, not extended: the same bytes as the
  // year's record 23 (header and the schedules' keyword record).
  EXPECT_EQ(MemberRecord(Db(), 42, 2025, 22), MemberRecord(Db(), 42, 2024, 23));
  EXPECT_EQ(Slice(MemberRecord(Db(), 42, 2025, 22), 0, 20), MemberHeader(42, 1234));
  EXPECT_EQ(MemberRecord(Db(), 42, 2025, 0), oldPerm42);
  Bytes perm43 = MemberRecord(Db(), 43, 2024, 0);
  EXPECT_EQ(MemberRecord(Db(), 43, 2025, 0), perm43);
  EXPECT_EQ(Slice(perm43, 0, 4), LE32(43));
  EXPECT_EQ(MemberRecord(Db(), 43, 2025, 22), MemberRecord(Db(), 43, 2024, 23));
  EXPECT_EQ(Slice(MemberRecord(Db(), 43, 2025, 22), 0, 20), MemberHeader(43, 1235));
}

TEST_F(XferE2E, SecondRunExtendsRecords22AndRewritesRecord23) {
  WriteCheckpoint("42 1234 400000042\n");
  CQVFileDir* dir = g_pCQVFileDir;
  g_pCQVFileDir = nullptr;  // the existing family files do not make it another client
  std::vector<FieldTexts> clients = {Client("A", "31-12-2024", "400000042")};
  ASSERT_EQ(Accounts(Transfer(clients)), (std::vector<int>{42}));
  Bytes rec23 = MemberRecord(Db(), 42, 2024, 23);
  Bytes statements = Payload(MemberRecord(Db(), 42, 2024, 22));
  Bytes schedules = Payload(rec23);
  // More data behind each header, so even empty keyword records show what was kept.
  ExecSqlOn(Db(), "UPDATE member_record SET data = data || x'0102030405' WHERE record IN (22, 23)");
  const Bytes more = {1, 2, 3, 4, 5};
  Bytes header = MemberHeader(42, 1234);
  ASSERT_EQ(MemberRecord(Db(), 42, 2025, 22), Concat({header, schedules, more}));

  Reports second = Transfer(clients);
  g_pCQVFileDir = dir;
  ASSERT_EQ(Accounts(second), (std::vector<int>{42}));
  // Records 22 keep their bytes and get the new keyword record appended; record 23 is
  // written anew.
  EXPECT_EQ(MemberRecord(Db(), 42, 2024, 22), Concat({header, statements, more, statements}));
  EXPECT_EQ(MemberRecord(Db(), 42, 2025, 22), Concat({header, schedules, more, schedules}));
  EXPECT_EQ(MemberRecord(Db(), 42, 2024, 23), rec23);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM client"), 1);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM member_record"), 5);
}

TEST_F(XferE2E, RecordCreationFailingGivesTwelveAndTheRunGoesOn) {
  QvHost_FailRecordCreation(1);
  m_reports.failUntilFirstSkip = true;
  Reports r = Transfer({Client("A", "31-12-2024", "500000001"), Client("B", "31-12-2024", "500000002")});
  EXPECT_EQ(Codes(r), (std::vector<int>{12, 10, 10, 11}));
  std::vector<int> a = Accounts(r);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(QueryInts(Db(), "SELECT account FROM client"), (std::vector<int64_t>{a[0]}));
  EXPECT_EQ(QueryInts(Db(), "SELECT DISTINCT account FROM family_file"), (std::vector<int64_t>{a[0]}));
}

TEST_F(XferE2E, YearsSkippedAndTransferred) {
  struct {
    const char* yearEnd;
    std::vector<int> codes;
    std::vector<int64_t> years;  // family files made
  } cases[] = {
      {"31-12-1985", {12}, {}},
      {"31-12-1999", {10, 10, 11}, {1999, 2000}},
      {"31-12-2024", {10, 10, 11}, {2024, 2025}},
  };
  for (const auto& c : cases) {
    ExecSqlOn(Db(), "DELETE FROM family_file");
    Reports r = Transfer({Client("A Inc", c.yearEnd, "")});
    EXPECT_EQ(Codes(r), c.codes) << c.yearEnd;
    EXPECT_EQ(QueryInts(Db(), "SELECT year FROM family_file ORDER BY year"), c.years) << c.yearEnd;
  }
}

TEST_F(XferE2E, WithoutFamilyFileManagerOnlyTheClientRow) {
  CFamFileMgr_DB* mgr = g_pCFamFileMgr;
  g_pCFamFileMgr = nullptr;
  Reports r = Transfer({Client("A Inc", "31-12-2024", "600000001")});
  g_pCFamFileMgr = mgr;
  EXPECT_EQ(Codes(r), (std::vector<int>{10, 10, 11}));
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM client"), 1);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM family_file"), 0);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM member_record"), 0);
}

TEST_F(XferE2E, WithoutClientDatabaseObjectNothingIsReadOrWritten) {
  // The database is open but the host nulled its object for a while (a closed database
  // is in xfer_t2_test).
  std::string path = WriteTempFile(
      "clients.txt", ExtractionByField(TP2, {Client("A Inc", "31-12-2024", "710000001")}));
  CQvDb* qvdb = g_pCQvDb;
  g_pCQvDb = nullptr;
  XferT2_SetCallBack(1, &m_reports, Collect);
  StdoutCapture log;
  char kw[] = "/nonexistent/keywords.kw";
  EXPECT_EQ(Xfer_T2(0, path.c_str(), kw, "", "", 0, 0, 0, 0, 0, 1), 3);
  EXPECT_EQ(log.End(), "No client database is open: nothing transferred\n");
  XferT2_SetCallBack(1, nullptr, nullptr);
  g_pCQvDb = qvdb;
  EXPECT_TRUE(m_reports.all.empty());
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM family_file"), 0);
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM client"), 0);
}

TEST_F(XferE2E, FamilyFileWithoutTheMemberIsLeftAlone) {
  WriteCheckpoint("42 1234 720000042\n");
  // The 2024 family file of account 42 holds another member only.
  ExecSqlOn(Db(), "INSERT INTO family_file(account, year) VALUES(42, 2024)");
  ExecSqlOn(Db(), "INSERT INTO member_record VALUES(42, 2024, 99, 0, x'abcd')");
  CQVFileDir* dir = g_pCQVFileDir;
  g_pCQVFileDir = nullptr;
  Reports r = Transfer({Client("A Inc", "31-12-2024", "720000042")});
  g_pCQVFileDir = dir;
  EXPECT_EQ(Codes(r), (std::vector<int>{10, 10, 11}));
  EXPECT_EQ(QueryInts(Db(), "SELECT member_id FROM member_record WHERE year = 2024"),
            (std::vector<int64_t>{99}));
  EXPECT_EQ(QueryBlob(Db(), "SELECT data FROM member_record WHERE year = 2024"), (Bytes{0xab, 0xcd}));
  // The following year's file is new and gets the member with its records.
  EXPECT_EQ(QueryInts(Db(), "SELECT record FROM member_record WHERE year = 2025 ORDER BY record"),
            (std::vector<int64_t>{0, 22}));
}

TEST_F(XferE2E, BadLinesLoseNoClient) {
  // Binary bytes in one name, a NUL inside another, and a last client whose last line
  // (its year end) has no line end and no separator after it.
  std::string bytes = ExtractionByField(
      TP2, {Client("\x01\xff Corp", "31-12-2024", "800000001"),
            Client(std::string("Nul\0Tail Inc", 12), "31-12-2024", "800000002"),
            Client("Last Inc", "31-12-2024", "800000003")});
  const std::string tail = "31-12-2024\n#####\n";
  ASSERT_EQ(bytes.substr(bytes.size() - tail.size()), tail);  // the year end is TP2's last line
  bytes.resize(bytes.size() - std::string("\n#####\n").size());
  Reports r = TransferFile(bytes);
  std::vector<int> a = Accounts(r);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(r.all[2].text, std::to_string(a[0]) + " \x01\xff Corp");
  EXPECT_EQ(r.all[5].text, std::to_string(a[1]) + " Nul");
  EXPECT_EQ(r.all[8].text, std::to_string(a[2]) + " Last Inc");
  EXPECT_EQ(QueryInt(Db(), "SELECT year FROM client WHERE account = ?1", {a[2]}), 2024);
}

TEST_F(XferE2E, FileOfOnlySeparatorsReportsNothing) {
  Reports r = TransferFile(ExtractionHeader(TP2) + "\n#####\n#####\n##########\n");
  EXPECT_TRUE(r.all.empty());
  EXPECT_EQ(QueryRows(Db(), "SELECT 1 FROM client"), 0);
}

}  // namespace
