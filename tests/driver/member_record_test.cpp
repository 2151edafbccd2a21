// Member records 22 and 23 written into family files of the client database: new
// records with their header, extended records, and the years without a family file.
#include "driver/member_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/client_steps.h"
#include "qvrflat/qvrflat.h"
#include "support/host_db.h"
#include "support/kw_defs.h"

namespace {

// Builds the 20 bytes expected before the payload of a new record: 4 + 2 + 4 + 4 + 4 + 2, low byte
// first. Only the member id and the stamp vary between the tests.
Bytes Header(int32_t memberId, int32_t stamp) {
  return Concat({LE32(memberId), LE16(3525), LE32(stamp), LE32(1), LE32(8), LE16(0)});
}

// The bytes count up from first and wrap at 256, so a shifted, lost or repeated stretch shows in a
// comparison: Filled(7, 0xA0) gives A0 to A6.
Bytes Filled(size_t n, unsigned char first) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(first + i);
  return b;
}

// Opens account 42's family file of 2024 and writes one record into it.
void WriteInto(int memberId, int record, const Bytes& bytes, int stamp, bool extend) {
  // Starts at a nonzero value, so the check for 0 below cannot pass on a status that no call has
  // stored.
  int status = -1;
  CFamFileDB* file = g_pCFamFileMgr->OpenFamFile(42, 2024, 0, 0, 0, &status);
  // A failure here leaves only this helper; the calling test runs on to its own checks.
  ASSERT_NE(file, nullptr);
  WriteMemberRecord(file, memberId, record, std::vector<unsigned char>(bytes.begin(), bytes.end()),
                    stamp, extend);
  // EXPECT rather than ASSERT, so that a failed close still reaches ReleaseFile.
  EXPECT_TRUE(file->CloseFile(&status));
  EXPECT_EQ(status, 0);
  file->ReleaseFile();
}

TEST(MemberRecord, NewOrExtended) {
  const Bytes kw = Filled(7, 0xA0);
  // Five bytes more than the 20-byte header, so there is a payload to extend; old20 below is
  // exactly header length and counts as having none.
  const Bytes old25 = Filled(25, 1);
  const Bytes old20 = Filled(20, 1);
  const Bytes long32010 = Filled(32010, 3);
  struct {
    const char* name;
    Bytes before;  // record 22 before; empty: never written
    bool extend;
    int memberId;
    Bytes after;
  } cases[] = {
      {"never written, extending allowed", {}, true, 42, Concat({Header(42, 1234), kw})},
      {"bare header is replaced", old20, true, 42, Concat({Header(42, 1234), kw})},
      {"longer record is extended", old25, true, 42, Concat({old25, kw})},
      {"longer record rewritten when extending is not allowed", old25, false, 42,
       Concat({Header(42, 1234), kw})},
      {"no such member: nothing written", old25, true, 43, old25},
      // Old and new bytes together pass the 32020-byte read buffer: kept whole.
      {"record past the read buffer", long32010, true, 42, Concat({long32010, kw})},
  };
  for (const auto& c : cases) {
    TempHostDb db;
    // Record 0 gives member 42 a family file for 2024, which WriteInto must be able to open.
    SeedMemberRecord(db.Path(), 42, 2024, 0, Bytes(150, 'p'));
    if (!c.before.empty()) SeedMemberRecord(db.Path(), 42, 2024, 22, c.before);
    WriteInto(c.memberId, 22, kw, 1234, c.extend);
    // Always reads member 42, so the case that writes as member 43 also proves that 42's record
    // stayed as it was.
    EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 22), c.after) << c.name;
    EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE member_id = 43"), 0) << c.name;
  }
}

TEST(MemberRecord, EmptyKeywordRecordIsABareHeader) {
  TempHostDb db;
  SeedMemberRecord(db.Path(), 42, 2024, 0, Bytes(150, 'p'));
  // The negative stamp must come back as the same 32 bits, FE FF FF FF in the file.
  WriteInto(42, 23, {}, -2, false);
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 23), Header(42, -2));
}

TEST(MemberRecord, YearWithoutFamilyFileIsSkipped) {
  std::unique_ptr<TestDefs> defs = MakeTestDefs("");
  TempHostDb db;
  SeedMemberRecord(db.Path(), 42, 2024, 0, Bytes(150, 'p'));
  // Only 2024 is seeded, and the definitions are empty, so the records written for that year are
  // bare headers.
  XferSchedules(defs->defs.get(), 2024, 42, 42, 1234);
  XferStatements(defs->defs.get(), 2024, 42, 42, 1234);
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 23), Header(42, 1234));
  EXPECT_EQ(MemberRecord(db.Path(), 42, 2024, 22), Header(42, 1234));
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM family_file WHERE year = 2025"), 0);
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record WHERE year = 2025"), 0);
  // Without a family-file manager nothing is written at all.
  CFamFileMgr_DB* mgr = g_pCFamFileMgr;
  // The manager is a global: nothing between here and the restore may return early, or it would
  // stay null for later code.
  g_pCFamFileMgr = nullptr;
  XferSchedules(defs->defs.get(), 2030, 42, 42, 1234);
  g_pCFamFileMgr = mgr;
  // The three are the seeded record 0 and records 23 and 22 of 2024; the call for 2030 added none.
  EXPECT_EQ(QueryRows(db.Path(), "SELECT 1 FROM member_record"), 3);
}

}  // namespace
