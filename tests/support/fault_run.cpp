// Test support of the fault tests: the generated files and the parsing of xfert2's
// per-client lines.
#include "support/fault_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/child_process.h"
#include "support/extraction_file.h"

std::string GeneratedFile(int clients) {
  static std::map<int, std::string> made;
  auto it = made.find(clients);
  if (it != made.end()) return it->second;
  std::string path = TestTempDir() + "/../gen-" + std::to_string(clients) + ".txt";
  ChildOutput gen = RunChild({"python3", std::string(QV_SOURCE_DIR) + "/bench/gen_extraction",
                              "--type", "TP2", "--clients", std::to_string(clients), "--seed",
                              "1", "-o", path});
  EXPECT_EQ(gen.status, 0) << gen.err;
  made[clients] = path;
  return path;
}

std::vector<std::string> TransferArgs(const std::string& file, const std::string& db) {
  return {QV_XFERT2_PATH, "transfer", file, "--db", db, "--verbose"};
}

std::set<long> ReportedAccounts(const std::string& err) {
  std::set<long> accounts;
  std::istringstream lines(err);
  std::string line;
  // A quote inside the name is escaped, so the first unescaped quote and colon end it.
  const std::string mark = "\": account ";
  while (std::getline(lines, line)) {
    size_t at = line.rfind(mark);
    if (line.rfind("xfert2: client ", 0) == 0 && at != std::string::npos)
      accounts.insert(std::atol(line.c_str() + at + mark.size()));
  }
  return accounts;
}

void RemoveDatabase(const std::string& db) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((db + suffix).c_str());
}
