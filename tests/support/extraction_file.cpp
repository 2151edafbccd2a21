// Test support: extraction files and temporary files for the tests.
#include "support/extraction_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

std::string TestTempDir() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
  for (char& ch : name)
    if (ch == '/') ch = '_';
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qvtest-" + std::to_string(getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  std::string path = TestTempDir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
