// Fuzz target: a checkpoint file of arbitrary bytes read into the account table, then
// looked up by every word of the file and filled up to its last entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/account_table.h"
#include "fuzz_support.h"
#include "record/fixed_record.h"

namespace {

// Every blank-separated word of the input, as a key, is looked up (a word too long for a
// key is cut as the reader cuts it).
void LookUpWords(const uint8_t* data, size_t size) {
  std::string word;
  for (size_t i = 0; i <= size; ++i) {
    char c = i < size ? static_cast<char>(data[i]) : ' ';
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != 0) {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    word.resize(std::min<size_t>(word.size(), ACCOUNT_KEY_CHARS));
    int account = 0;
    int stamp = 0;
    FindAccount(word.c_str(), &account, &stamp);
    word.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = FuzzScratchDir("checkpoint");
  // The reader looks for the checkpoint file in the current directory.
  std::filesystem::path previousDir = EnterDir(dir);
  if (!WriteFuzzFile(dir + "/" + CHECKPOINT_FILE, "", data, size)) std::abort();
  static unsigned char fixed[FIXED_REC_SIZE];
  ReadCheckpoint(fixed, 1);
  LookUpWords(data, size);
  // The table must take new entries past its first size, growing as it goes.
  for (int added = 0; added <= ACCOUNTTABLESIZE; ++added)
    if (!AddAccount("123456789RC0001", 1000 + added, added)) std::abort();
  if (AccountTableFull() || !AddAccount("123456789RC0002", 1, 1)) std::abort();
  FreeAccountTable();
  LeaveDir(previousDir);
  return 0;
}
