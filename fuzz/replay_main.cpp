// Replays fuzz corpora without libFuzzer: each input file of corpus/<target>/ goes once
// through that target's entry point, so every build checks the inputs that once failed.
//   fuzz_replay <corpus-root>    (every target directory under it)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int QvFuzzTransfer(const uint8_t* data, size_t size);
extern "C" int QvFuzzKwFile(const uint8_t* data, size_t size);
extern "C" int QvFuzzCheckpoint(const uint8_t* data, size_t size);
extern "C" int QvFuzzRecordDecode(const uint8_t* data, size_t size);

namespace {

struct Target {
  const char* name;  // directory under the corpus root
  int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"transfer", QvFuzzTransfer},
    {"kwfile", QvFuzzKwFile},
    {"checkpoint", QvFuzzCheckpoint},
    {"record_decode", QvFuzzRecordDecode},
};

// The regular files of dir, sorted so runs are repeatable; empty when dir is missing.
std::vector<std::string> FilesOf(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.is_regular_file(error)) files.push_back(dir + "/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_replay <corpus-root>\n");
    return 2;
  }
  // Targets change the current directory, so the files are named from the root.
  std::error_code error;
  std::string root = std::filesystem::canonical(argv[1], error).string();
  if (error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
    return 2;
  }
  int missing = 0;
  for (const Target& target : kTargets) {
    std::vector<std::string> files = FilesOf(root + "/" + target.name);
    if (files.empty()) {
      std::fprintf(stderr, "fuzz_replay: no inputs for %s\n", target.name);
      ++missing;
    }
    for (const std::string& file : files) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "fuzz_replay: cannot read %s\n", file.c_str());
        return 2;
      }
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fprintf(stderr, "fuzz_replay: %s %s (%zu bytes)\n", target.name, file.c_str(), bytes.size());
      target.run(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "fuzz_replay: %s: %zu inputs\n", target.name, files.size());
  }
  return missing == 0 ? 0 : 1;
}
