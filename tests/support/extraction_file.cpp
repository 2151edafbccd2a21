// Test support: extraction files and temporary files for the tests.
#include "support/extraction_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string BuildExtraction(const std::string& header, const std::vector<ClientLines>& clients) {
  std::string out = header + "\n";
  for (const ClientLines& c : clients) {
    int last = c.lines;
    if (!c.text.empty() && c.text.rbegin()->first > last) last = c.text.rbegin()->first;
    for (int pos = 1; pos <= last; ++pos) {
      auto it = c.text.find(pos);
      if (it != c.text.end()) out += it->second;
      out += "\n";
    }
    out += "#####\n";
  }
  return out;
}

namespace {

pid_t g_tempOwner = 0;  // the process that made this run's temporary root

// The temporary root goes with the test process that made it. Children forked by death
// tests and fault tests end through exit too, and must not remove their parent's files.
void RemoveTempRoot() {
  if (getpid() != g_tempOwner) return;
  std::error_code ignored;
  std::filesystem::remove_all(
      std::filesystem::temp_directory_path() / ("qvtest-" + std::to_string(g_tempOwner)), ignored);
}

}  // namespace

std::string TestTempDir() {
  if (g_tempOwner == 0) {
    g_tempOwner = getpid();
    std::atexit(RemoveTempRoot);
  }
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  for (char& ch : name)
    if (ch == '/') ch = '_';
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qvtest-" + std::to_string(getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string DeathTestDir(const char* variable, const std::string& leaf) {
  if (std::getenv(variable) == nullptr) setenv(variable, (TestTempDir() + "/" + leaf).c_str(), 1);
  std::string dir = std::getenv(variable);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string SamplePath(const std::string& name) { return std::string(QV_SOURCE_DIR) + "/data/samples/" + name; }

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  std::string path = TestTempDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
