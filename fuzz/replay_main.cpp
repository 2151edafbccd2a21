// Replays fuzz corpora without libFuzzer: each input file of corpus/<target>/ goes once
// through that target's entry point, so every build checks the inputs that once failed.
//   fuzz_replay <corpus-root>    (every target directory under it)
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN) files.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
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
  char root[PATH_MAX];
  if (realpath(argv[1], root) == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  int missing = 0;
  for (const Target& target : kTargets) {
    std::vector<std::string> files = FilesOf(std::string(root) + "/" + target.name);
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
