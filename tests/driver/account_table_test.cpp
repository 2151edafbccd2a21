// The account table and the checkpoint file: matching, bounds and bad lines.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "driver/account_table.h"
#include "support/extraction_file.h"
#include "support/stdio_redirect.h"

namespace {

// Runs in a fresh directory so the checkpoint file "CHKPT" is the test's own.
class AccountTable : public testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    m_oldDir = getcwd(buf, sizeof buf);
    ASSERT_EQ(chdir(TestTempDir().c_str()), 0);
    m_rec.assign(16150, 0);
  }
  void TearDown() override {
    FreeAccountTable();
    std::remove("CHKPT");
    ASSERT_EQ(chdir(m_oldDir.c_str()), 0);
  }
  std::string Read(const std::string& checkpoint, long first = 1) {
    std::ofstream("CHKPT", std::ios::binary) << checkpoint;
    StdoutCapture log;
    ReadCheckpoint(m_rec.data(), first);
    return log.End();
  }
  std::string m_oldDir;
  std::vector<unsigned char> m_rec;
};

TEST_F(AccountTable, CheckpointLinesAreMatchedIgnoringCase) {
  EXPECT_EQ(Read("0000000042 0000001234 123456789\n7 99 123456789rc0001\n"),
            "Read 2 account numbers from old check point file\n");
  int account = 0, stamp = 0;
  ASSERT_TRUE(FindAccount("123456789", &account, &stamp));
  EXPECT_EQ(account, 42);
  EXPECT_EQ(stamp, 1234);
  ASSERT_TRUE(FindAccount("123456789RC0001", &account, &stamp));
  EXPECT_EQ(account, 7);
  EXPECT_FALSE(FindAccount("12345678", &account, &stamp));
  EXPECT_EQ(account, 0);
  EXPECT_FALSE(FindAccount("", &account, &stamp));
}

TEST_F(AccountTable, NoCheckpointFileLogsNothing) {
  StdoutCapture log;
  ReadCheckpoint(m_rec.data(), 1);
  EXPECT_EQ(log.End(), "");
  int account, stamp;
  EXPECT_FALSE(FindAccount("123", &account, &stamp));
}

TEST_F(AccountTable, BadLinesAreSkippedWithTheirLineNumber) {
  std::string log = Read(
      "garbage\n"
      "12 34\n"
      "\n" +
      std::string(500, '9') + " 1 k\n" +  // over-long: rest of line dropped, number out of range
      "5 6 " + std::string(40, 'K') + "\n"  // key longer than 15 characters is cut
      "99999999999 1 key\n"
      "8 9 good\n");
  EXPECT_EQ(log,
            "Skipped line 1 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 2 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 4 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 6 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Read 2 account numbers from old check point file\n");
  int account, stamp;
  ASSERT_TRUE(FindAccount(std::string(15, 'k').c_str(), &account, &stamp));
  EXPECT_EQ(account, 5);
  ASSERT_TRUE(FindAccount("GOOD", &account, &stamp));
  EXPECT_EQ(account, 8);
}

// Numbers are read into 32 bits: a value past that range makes the line unusable on
// every platform (a 64-bit long would read it whole, a 32-bit one wrap or clamp it),
// while the range's own limits are kept.
TEST_F(AccountTable, NumbersBeyond32BitsSkipTheLine) {
  std::string log = Read(
      "5000000000 1 big\n"
      "4294967297 1 wraps\n"  // would wrap to account 1
      "2147483648 1 over\n"
      "7 5000000000 stamp\n"
      "2147483647 -2147483648 limits\n");
  EXPECT_EQ(log,
            "Skipped line 1 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 2 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 3 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Skipped line 4 of CHKPT: it does not hold an account number, a stamp and a key\n"
            "Read 1 account numbers from old check point file\n");
  int account, stamp;
  for (const char* key : {"big", "wraps", "over", "stamp"})
    EXPECT_FALSE(FindAccount(key, &account, &stamp)) << key;
  ASSERT_TRUE(FindAccount("limits", &account, &stamp));
  EXPECT_EQ(account, 2147483647);
  EXPECT_EQ(stamp, -2147483647 - 1);
}

TEST_F(AccountTable, TheTableGrowsPastItsFirstSize) {
  // More checkpoint lines than the first size are all read, and a run adds past it too.
  std::string lines;
  for (int i = 1; i <= 2001; ++i) lines += std::to_string(i) + " 1 K" + std::to_string(i) + "\n";
  EXPECT_EQ(Read(lines), "Read 2001 account numbers from old check point file\n");
  StdoutCapture out;
  for (int i = 0; i < 3 * ACCOUNTTABLESIZE; ++i)
    ASSERT_TRUE(AddAccount(("NEW" + std::to_string(i)).c_str(), 5000 + i, 1));
  EXPECT_EQ(out.End(), "");
  EXPECT_FALSE(AccountTableFull());
  int account, stamp;
  for (int i : {1, 1999, 2000, 2001}) {
    ASSERT_TRUE(FindAccount(("k" + std::to_string(i)).c_str(), &account, &stamp)) << i;
    EXPECT_EQ(account, i);
  }
  for (int i : {0, 1998, 5999}) {
    ASSERT_TRUE(FindAccount(("new" + std::to_string(i)).c_str(), &account, &stamp)) << i;
    EXPECT_EQ(account, 5000 + i);
  }
  EXPECT_FALSE(FindAccount("k2002", &account, &stamp));
}

TEST_F(AccountTable, WithoutATableNothingIsAdded) {
  StdoutCapture out;
  EXPECT_FALSE(AddAccount("NEW", 5000, 1));
  EXPECT_EQ(out.End(), "ACCOUNTTABLESIZE exceeded! Remove old file CHKPT ?\n");
}

TEST_F(AccountTable, EveryKeyFindsItsFirstEntryAcrossGrowth) {
  // 1,500 keys, then 400 of them again in the other case with other accounts, then added
  // ones well past the first size: each key, in either case, gives the account of its
  // first entry, and keys that were never stored give none.
  auto key = [](int i, bool upper) { return std::string(upper ? "BN" : "bn") + std::to_string(i * 7919); };
  std::string lines;
  for (int i = 1; i <= 1500; ++i) lines += std::to_string(i) + " 1 " + key(i, true) + "\n";
  for (int i = 1; i <= 400; ++i) lines += std::to_string(100000 + i) + " 2 " + key(i * 3, false) + "\n";
  Read(lines);
  for (int i = 1501; i <= 4599; ++i) ASSERT_TRUE(AddAccount(key(i, false).c_str(), 200000 + i, 3));
  for (int i = 1; i <= 100; ++i) ASSERT_TRUE(AddAccount(key(i, false).c_str(), 300000 + i, 4));
  int account = 0, stamp = 0;
  for (int i = 1; i <= 4599; ++i) {
    for (bool upper : {false, true}) {
      ASSERT_TRUE(FindAccount(key(i, upper).c_str(), &account, &stamp)) << key(i, upper);
      EXPECT_EQ(account, i <= 1500 ? i : 200000 + i) << key(i, upper);
      EXPECT_EQ(stamp, i <= 1500 ? 1 : 3) << key(i, upper);
    }
  }
  for (int i = 4600; i <= 4700; ++i) EXPECT_FALSE(FindAccount(key(i, true).c_str(), &account, &stamp));
  EXPECT_FALSE(FindAccount("", &account, &stamp));
}

// A long run's business numbers: 70,000 keys, then every seventh again in the other case
// with another account. Each finds the account and stamp of its first entry, in either
// case, and the same numbers under another program account find nothing.
bool LongRunFindsEveryFirstEntry() {
  constexpr int kClients = 70000;
  auto key = [](int i, const char* program) {
    char text[32];
    std::snprintf(text, sizeof text, "%09d%s%04d", 100000000 + i * 7919, program, i % 10000);
    return std::string(text);
  };
  bool ok = true;
  for (int i = 0; i < kClients; ++i) ok = AddAccount(key(i, "RC").c_str(), 1 + i, 1000 + i / 3) && ok;
  for (int i = 0; i < kClients; i += 7) ok = AddAccount(key(i, "rc").c_str(), 900000 + i, 5) && ok;
  int account = 0, stamp = 0;
  for (int i = 0; i < kClients && ok; ++i) {
    for (const char* program : {"RC", "rc"})
      ok = ok && FindAccount(key(i, program).c_str(), &account, &stamp) && account == 1 + i && stamp == 1000 + i / 3;
    ok = ok && !FindAccount(key(i, "RT").c_str(), &account, &stamp);
  }
  return ok;
}

// The older entries are read back from the table's temporary file.
TEST_F(AccountTable, ALongRunFindsEveryFirstEntry) {
  Read("");
  EXPECT_TRUE(LongRunFindsEveryFirstEntry());
}

#ifndef _WIN32
// Runs the long run with the process's limit `resource` lowered to `limit`, then raised
// back (the sanitizers read /proc at exit).
bool LongRunUnderLimit(int resource, rlim_t limit) {
  rlimit old = {0, 0};
  if (getrlimit(resource, &old) != 0) return false;
  rlimit lowered = old;
  lowered.rlim_cur = limit;
  if (setrlimit(resource, &lowered) != 0) return false;
  bool ok = LongRunFindsEveryFirstEntry();
  return setrlimit(resource, &old) == 0 && ok;
}

// Without a temporary file, because none can be opened or because writes to it start to
// fail part of the way, the table keeps the later entries in memory and finds them all.
TEST_F(AccountTable, WithoutItsTemporaryFileTheTableKeepsEveryEntry) {
  Read("");
  // No descriptor can be opened.
  EXPECT_EXIT(std::exit(LongRunUnderLimit(RLIMIT_NOFILE, 0) ? 0 : 1), testing::ExitedWithCode(0), "");
  // Some of the records fit in the file, the rest do not; a write past the limit fails
  // instead of ending the process.
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_IGN);
        std::exit(LongRunUnderLimit(RLIMIT_FSIZE, 100000) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
#endif

// Keys are kept in one of three forms, a number (business numbers with or without their
// program account, and digits alone), packed (other keys of digits and letters) or as text
// (any other byte): each key finds its own entry in either case and in any form, the
// longest keys included, and keys that differ from a kept one by a character, its length
// or a character of another form find nothing.
TEST_F(AccountTable, KeysOfEachFormFindOnlyTheirOwnEntry) {
  Read("");
  const char* kept[] = {
      "123456789RC0001", "123456789RC0002", "z", "0", "a0", "10", "zzzzzzzzzzzzzzz",
      "000000000000000", "9z9z9z9z9z9z9z9", "123-456-789",  "BN 42", "caf\xC9", "caf\xE9",
      "a_b", "~~~~~~~~~~~~~~~", "12345678RC0001x", "123456789", "999999999999999",
      "999999999ZZ9999", "000000000AA0000", "123456789RT0001", "123456789R00001",
      "1234567890RC001", "123456789RC001", "00", "000000000", "123456789AZ0001",
  };
  for (size_t i = 0; i < std::size(kept); ++i)
    ASSERT_TRUE(AddAccount(kept[i], 1000 + static_cast<int>(i), 50 + static_cast<int>(i))) << kept[i];
  auto swapCase = [](std::string key) {
    for (char& ch : key)
      ch = static_cast<char>(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(static_cast<unsigned char>(ch))
                                                                          : std::toupper(static_cast<unsigned char>(ch)));
    return key;
  };
  int account = 0, stamp = 0;
  for (size_t i = 0; i < std::size(kept); ++i) {
    for (const std::string& key : {std::string(kept[i]), swapCase(kept[i])}) {
      ASSERT_TRUE(FindAccount(key.c_str(), &account, &stamp)) << key;
      EXPECT_EQ(account, 1000 + static_cast<int>(i)) << key;
      EXPECT_EQ(stamp, 50 + static_cast<int>(i)) << key;
    }
  }
  const char* missing[] = {"123456789RC000", "123456789RC0000", "123456789RC00010", "123456789RC0003",
                           "y", "a", "1", "01", "zzzzzzzzzzzzzz", "0000000000000000", "123-456-78",
                           "123_456_789",   "BN  42", "caf", "a-b", "", "12345678",
                           "1234567890", "0123456789", "123456788RC0001", "023456789RC0001",
                           "123456789RD0001", "123456789SC0001", "123456789RC1001",
                           "000000000AA000", "0000000000", "999999999ZZ999", "123456789R0001",
                           "123456789BA0001"};
  for (const char* key : missing) EXPECT_FALSE(FindAccount(key, &account, &stamp)) << key;
}

// Accounts and stamps of every shape come back exactly: a run's rising numbers, steps
// back, jumps far either way and the ends of the 32-bit range, each shape long enough to
// fill whole groups of entries and to start and end inside them.
TEST_F(AccountTable, EveryAccountAndStampComesBackExactly) {
  Read("");
  const struct {
    const char* what;
    int count;
    int (*account)(int i);
    int (*stamp)(int i);
  } shapes[] = {
      {"a run", 37, [](int i) { return 500 + i; }, [](int i) { return 1700000000 + 2 * i; }},
      {"steps back", 21, [](int i) { return 9000 - 3 * i; }, [](int i) { return 1700000000 - i; }},
      {"edges of a byte", 19, [](int i) { return 100 + (i % 2 == 0 ? 127 : -127) * (i % 3); },
       [](int i) { return (i % 2 == 0 ? -128 : 128) * (i % 3); }},
      {"jumps", 29, [](int i) { return 1 + i * 100003; }, [](int i) { return i % 5 == 0 ? 7 : -i * 9973; }},
      {"the range's ends", 17, [](int i) { return i % 2 == 0 ? 2147483647 - i : -2147483647 - 1 + i; },
       [](int i) { return i % 3 == 0 ? -2147483647 - 1 : 2147483647 - i; }},
      {"one late stamp", 40, [](int i) { return 70000 + i; }, [](int i) { return 1000 + 2 * i + (i == 23 ? 500 : 0); }},
  };
  auto key = [&shapes](const auto& shape, int i) {
    return "s" + std::to_string(&shape - shapes) + "-" + std::to_string(i);
  };
  for (const auto& shape : shapes)
    for (int i = 0; i < shape.count; ++i)
      ASSERT_TRUE(AddAccount(key(shape, i).c_str(), shape.account(i), shape.stamp(i))) << shape.what;
  for (const auto& shape : shapes) {
    for (int i = 0; i < shape.count; ++i) {
      std::string what = std::string(shape.what) + " " + std::to_string(i);
      int account = 0, stamp = 0;
      bool found = FindAccount(key(shape, i).c_str(), &account, &stamp);
      EXPECT_EQ(found, shape.account(i) != 0) << what;
      EXPECT_EQ(account, shape.account(i)) << what;
      EXPECT_EQ(stamp, shape.stamp(i)) << what;
    }
  }
}

// A key longer than the table keeps is cut, so a later client whose key is that cut
// finds it, while the long key itself finds nothing.
TEST_F(AccountTable, LongKeysAreKeptByTheirFirstCharacters) {
  Read("");
  ASSERT_TRUE(AddAccount("123456789RC0001EXTRA", 700, 7));
  ASSERT_TRUE(AddAccount("ABC-DEF-GHI-JKL-MNO", 701, 8));
  int account = 0, stamp = 0;
  ASSERT_TRUE(FindAccount("123456789rc0001", &account, &stamp));
  EXPECT_EQ(account, 700);
  ASSERT_TRUE(FindAccount("abc-def-ghi-jkl", &account, &stamp));
  EXPECT_EQ(account, 701);
  EXPECT_FALSE(FindAccount("123456789RC0001EXTRA", &account, &stamp));
  EXPECT_FALSE(FindAccount("ABC-DEF-GHI-JKL-MNO", &account, &stamp));
}

TEST_F(AccountTable, AddedAccountsAreFoundLaterInTheRun) {
  Read("");
  ASSERT_TRUE(AddAccount("ABC", 600, 77));
  int account, stamp;
  ASSERT_TRUE(FindAccount("abc", &account, &stamp));
  EXPECT_EQ(account, 600);
  EXPECT_EQ(stamp, 77);
}

TEST_F(AccountTable, NextAccountStartsAtTheLowestGiven) {
  Read("", 900000);
  int a = NextAccount();
  EXPECT_GE(a, 900000);
  EXPECT_EQ(NextAccount(), a + 1);
  FreeAccountTable();
  // A lower first account never lowers the numbering.
  Read("", 5);
  EXPECT_EQ(NextAccount(), a + 2);
}

}  // namespace
