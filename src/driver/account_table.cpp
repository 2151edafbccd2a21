// The account table and the next account number. The table lives from ReadCheckpoint
// to FreeAccountTable; the next account number lives as long as the library.
#include "driver/account_table.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extract/transfer_context.h"
#include "record/fixed_record.h"
#include "util/log.h"

namespace {

// Every client of a run is remembered, so the table keeps little of an entry in memory.
// An entry is its key folded to lower case (keys match ignoring case, and only the first
// entry of a key is ever found, so a later one is not stored), its account number and its
// stamp. A business number, nine digits alone or followed by its program account of two
// letters and four digits, or any other key of digits alone, is kept as a number in 7
// bytes; another key of digits and letters alone is packed as a number of base 37 (0 ends
// it) in 10 bytes; any other key is kept as its folded text, padded with NULs to 15 bytes.
// The entries of each form are records of the key's bytes, the account and the stamp, in
// the order stored: the newest in a buffer, the older ones written out to a temporary file
// a buffer at a time. What stays in memory is the index: each slot holds an entry's number
// and a byte of its key's hash, so a record is read back only when that byte matches (by
// chance, one slot in 256 that a new key's lookup passes). Without a temporary file (none
// can be made, or a write to it failed) the buffer grows to hold every later record.
constexpr unsigned SHAPED_KEY_BYTES = 7;                // below 2^56, see ShapedKey
constexpr unsigned PACKED_KEY_BYTES = 10;               // 15 digits of base 37 are below 2^79
constexpr unsigned TEXT_KEY_BYTES = ACCOUNT_KEY_CHARS;  // NUL-padded, no terminator
constexpr unsigned PACKED_HIGH_CHARS = 8;               // 37^8 < 2^42: the first 8 in the low bits
constexpr unsigned PACKED_HIGH_BITS = 42;
constexpr unsigned VALUE_BYTES = 2 * sizeof(int32_t);   // a record's account and stamp
constexpr unsigned MAX_RECORD_BYTES = TEXT_KEY_BYTES + VALUE_BYTES;
constexpr size_t BUFFER_BYTES = 32768;                  // records written out at a time
constexpr uint32_t FIRST_SLOTS = 4096;                  // a power of two; the index doubles
// The index is kept at most 4/5 full: linear probing stays short, and 50,000 clients
// need 65,536 slots.
constexpr uint32_t LOAD_NUMERATOR = 4, LOAD_DENOMINATOR = 5;

// The entries of one key form: their records and their open-addressing index (a slot
// holds an entry's number + 1, or 0, and its tag the top byte of the key's hash).
struct KeyedEntries {
  unsigned keyBytes = 0;
  uint32_t used = 0;
  uint32_t* index = nullptr;
  unsigned char* tags = nullptr;
  uint32_t slots = 0;              // 0 before the first entry
  std::FILE* file = nullptr;       // records [0, written)
  bool fileFailed = false;         // no more records go to the file
  uint32_t written = 0;
  unsigned char* buffer = nullptr;  // records [written, used)
  size_t bufferRoom = 0;            // records the buffer holds
};

}  // namespace

struct AccountTable {
  KeyedEntries shaped;  // business numbers and other keys of digits alone
  KeyedEntries packed;  // other keys of digits and letters
  KeyedEntries text;    // every other key
};

namespace {

int g_nextAccount = 1;  // next account number to give

enum class KeyForm { Shaped, Packed, Text };

// A key as the table keeps it: folded, cut to ACCOUNT_KEY_CHARS, in one of the three forms.
struct TableKey {
  KeyForm form = KeyForm::Text;
  unsigned char bytes[TEXT_KEY_BYTES] = {};
};

// The base-37 digit of a folded character, 0 for one that cannot be packed.
unsigned PackedDigit(unsigned char ch) {
  if (ch >= '0' && ch <= '9') return 1 + (ch - '0');
  if (ch >= 'a' && ch <= 'z') return 11 + (ch - 'a');
  return 0;
}

bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }
bool IsLetter(unsigned char ch) { return ch >= 'a' && ch <= 'z'; }

constexpr unsigned BN_DIGITS = 9;            // a business number
constexpr unsigned PROGRAM_LETTERS = 2;      // its program account: two letters
constexpr unsigned REFERENCE_DIGITS = 4;     // and four digits
constexpr uint64_t PROGRAM_ACCOUNT_FLAG = uint64_t{1} << 55;

// The shaped number of n folded characters, when they have one of its shapes: digits
// alone as 10^n plus their value (below 2 * 10^15 < 2^51, and the leading 1 keeps their
// count), and a business number with its program account as its digits, letters and
// digits in mixed bases (below 10^9 * 26^2 * 10^4 < 2^53) with bit 55 set.
bool ShapedKey(const unsigned char* folded, size_t n, uint64_t* number) {
  uint64_t value = 0, scale = 1;
  size_t i = 0;
  for (; i < n && IsDigit(folded[i]); ++i) {
    value = value * 10 + (folded[i] - '0');
    scale *= 10;
  }
  if (i == n) {
    *number = scale + value;
    return true;
  }
  if (i != BN_DIGITS || n != BN_DIGITS + PROGRAM_LETTERS + REFERENCE_DIGITS) return false;
  for (; i < BN_DIGITS + PROGRAM_LETTERS; ++i) {
    if (!IsLetter(folded[i])) return false;
    value = value * 26 + (folded[i] - 'a');
  }
  for (; i < n; ++i) {
    if (!IsDigit(folded[i])) return false;
    value = value * 10 + (folded[i] - '0');
  }
  *number = PROGRAM_ACCOUNT_FLAG | value;
  return true;
}

// The key's table form from its first n characters (1 to ACCOUNT_KEY_CHARS).
TableKey MakeKey(const char* key, size_t n) {
  TableKey k;
  unsigned char folded[TEXT_KEY_BYTES] = {};
  bool packable = true;
  for (size_t i = 0; i < n; ++i) {
    folded[i] = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(key[i])));
    if (PackedDigit(folded[i]) == 0) packable = false;
  }
  if (!packable) {
    std::memcpy(k.bytes, folded, TEXT_KEY_BYTES);
    return k;
  }
  if (uint64_t number; ShapedKey(folded, n, &number)) {
    for (unsigned i = 0; i < SHAPED_KEY_BYTES; ++i) k.bytes[i] = static_cast<unsigned char>(number >> (8 * i));
    k.form = KeyForm::Shaped;
    return k;
  }
  uint64_t high = 0, low = 0;
  for (unsigned i = 0; i < TEXT_KEY_BYTES; ++i) {
    uint64_t& part = i < PACKED_HIGH_CHARS ? high : low;
    part = part * 37 + PackedDigit(folded[i]);  // a NUL past the end packs as 0
  }
  uint64_t first = high | (low << PACKED_HIGH_BITS);
  uint64_t rest = low >> (64 - PACKED_HIGH_BITS);
  for (unsigned i = 0; i < 8; ++i) k.bytes[i] = static_cast<unsigned char>(first >> (8 * i));
  k.bytes[8] = static_cast<unsigned char>(rest);
  k.bytes[9] = static_cast<unsigned char>(rest >> 8);
  k.form = KeyForm::Packed;
  return k;
}

template <typename Table>
auto& EntriesOf(Table& t, const TableKey& key) {
  switch (key.form) {
    case KeyForm::Shaped: return t.shaped;
    case KeyForm::Packed: return t.packed;
    case KeyForm::Text: break;
  }
  return t.text;
}

uint32_t HashOf(const unsigned char* key, unsigned n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned i = 0; i < n; ++i) h = (h ^ key[i]) * 16777619u;
  return h;
}

unsigned RecordBytes(const KeyedEntries& e) { return e.keyBytes + VALUE_BYTES; }

unsigned char TagOf(uint32_t hash) { return static_cast<unsigned char>(hash >> 24); }

// Running out of memory here would leave the run unable to keep a client on its account,
// so it ends the process; so does a record of the table's own file that cannot be read back.
[[noreturn]] void CannotGrow(const AccountTable& t) {
  FatalExit(1, "Cannot grow the account table beyond %d entries\n",
            static_cast<int>(t.shaped.used + t.packed.used + t.text.used));
}

[[noreturn]] void CannotReadBack() { FatalExit(1, "Cannot read back the account table's temporary file\n"); }

// Reads `count` records from entry `first` on into `out`.
void ReadRecords(const KeyedEntries& e, uint32_t first, size_t count, unsigned char* out) {
  size_t bytes = RecordBytes(e);
  if (first >= e.written) {
    std::memcpy(out, e.buffer + (first - e.written) * bytes, count * bytes);
    return;
  }
  if (std::fseek(e.file, static_cast<long>(first * bytes), SEEK_SET) != 0 ||
      std::fread(out, bytes, count, e.file) != count)
    CannotReadBack();
}

// The slot of the key's entry, or the empty slot where it would go.
uint32_t FindSlot(const KeyedEntries& e, const unsigned char* key, uint32_t hash) {
  unsigned char tag = TagOf(hash);
  unsigned char record[MAX_RECORD_BYTES];
  uint32_t slot = hash & (e.slots - 1);
  for (; e.index[slot] != 0; slot = (slot + 1) & (e.slots - 1)) {
    if (e.tags[slot] != tag) continue;
    ReadRecords(e, e.index[slot] - 1, 1, record);
    if (std::memcmp(record, key, e.keyBytes) == 0) break;
  }
  return slot;
}

void Place(KeyedEntries& e, uint32_t number, uint32_t hash) {
  uint32_t slot = hash & (e.slots - 1);
  while (e.index[slot] != 0) slot = (slot + 1) & (e.slots - 1);
  e.index[slot] = number + 1;
  e.tags[slot] = TagOf(hash);
}

// A larger index, built from every record: the keys are all different, so each goes to
// the first empty slot of its probe.
void GrowIndex(const AccountTable& t, KeyedEntries& e) {
  uint32_t slots = e.slots == 0 ? FIRST_SLOTS : e.slots * 2;
  if (slots <= e.slots) CannotGrow(t);
  std::free(e.index);
  std::free(e.tags);
  e.index = static_cast<uint32_t*>(std::calloc(slots, sizeof(uint32_t)));
  e.tags = static_cast<unsigned char*>(std::malloc(slots));
  if (e.index == nullptr || e.tags == nullptr) CannotGrow(t);
  e.slots = slots;
  unsigned char block[4096];
  size_t bytes = RecordBytes(e), perBlock = sizeof block / bytes;
  for (uint32_t number = 0; number < e.used;) {
    size_t count = std::min<size_t>(perBlock, (number < e.written ? e.written : e.used) - number);
    ReadRecords(e, number, count, block);
    for (size_t i = 0; i < count; ++i, ++number) Place(e, number, HashOf(block + i * bytes, e.keyBytes));
  }
}

// Makes room for one more record in the buffer: writes the buffer out to the file, or,
// without one, lets the buffer grow.
void MakeRoom(const AccountTable& t, KeyedEntries& e) {
  size_t bytes = RecordBytes(e), held = e.used - e.written;
  if (e.buffer != nullptr && held < e.bufferRoom) return;
  if (e.buffer != nullptr && !e.fileFailed) {
    if (e.file == nullptr) e.file = std::tmpfile();
    // A long's offsets bound the file; a partial write is never read, as the records
    // stay in the buffer.
    bool fits = static_cast<uint64_t>(e.used) * bytes <= static_cast<uint64_t>(LONG_MAX);
    if (e.file != nullptr && fits && std::fseek(e.file, static_cast<long>(e.written * bytes), SEEK_SET) == 0 &&
        std::fwrite(e.buffer, bytes, held, e.file) == held && std::fflush(e.file) == 0) {
      e.written = e.used;
      return;
    }
    e.fileFailed = true;
  }
  size_t room = e.buffer == nullptr ? BUFFER_BYTES / bytes : e.bufferRoom * 2;
  auto* buffer = static_cast<unsigned char*>(std::realloc(e.buffer, room * bytes));
  if (buffer == nullptr) CannotGrow(t);
  e.buffer = buffer;
  e.bufferRoom = room;
}

void StoreEntry(const char* key, int account, int stamp) {
  AccountTable* t = Transfer().accounts;
  size_t n = std::strlen(key);
  if (n > ACCOUNT_KEY_CHARS) n = ACCOUNT_KEY_CHARS;
  if (t == nullptr || n == 0) return;  // an empty key is never found
  TableKey k = MakeKey(key, n);
  KeyedEntries& e = EntriesOf(*t, k);
  uint32_t hash = HashOf(k.bytes, e.keyBytes);
  if (e.slots != 0 && e.index[FindSlot(e, k.bytes, hash)] != 0) return;  // the first entry stays
  if (e.used == UINT32_MAX - 1) CannotGrow(*t);
  MakeRoom(*t, e);
  unsigned char* record = e.buffer + (e.used - e.written) * RecordBytes(e);
  int32_t values[2] = {account, stamp};
  std::memcpy(record, k.bytes, e.keyBytes);
  std::memcpy(record + e.keyBytes, values, VALUE_BYTES);
  ++e.used;
  if (static_cast<uint64_t>(e.used) * LOAD_DENOMINATOR > static_cast<uint64_t>(e.slots) * LOAD_NUMERATOR)
    GrowIndex(*t, e);  // places every record, this one too
  else
    Place(e, e.used - 1, hash);
}

void ReleaseEntries(KeyedEntries& e) {
  if (e.file != nullptr) std::fclose(e.file);  // a temporary file goes when closed
  std::free(e.buffer);
  std::free(e.index);
  std::free(e.tags);
}

void ReleaseTable() {
  AccountTable*& t = Transfer().accounts;
  if (t == nullptr) return;
  ReleaseEntries(t->shaped);
  ReleaseEntries(t->packed);
  ReleaseEntries(t->text);
  std::free(t);
  t = nullptr;
}

}  // namespace

void ReadCheckpoint(unsigned char* fixedRecord, long firstAccount) {
  SetFixedRecord(fixedRecord);
  if (g_nextAccount < firstAccount) g_nextAccount = static_cast<int>(firstAccount);
  ReleaseTable();
  auto* t = static_cast<AccountTable*>(std::calloc(1, sizeof(AccountTable)));
  if (t == nullptr) FatalExit(1, "Cannot allocate the account table of %d entries\n", ACCOUNTTABLESIZE);
  t->shaped.keyBytes = SHAPED_KEY_BYTES;
  t->packed.keyBytes = PACKED_KEY_BYTES;
  t->text.keyBytes = TEXT_KEY_BYTES;
  Transfer().accounts = t;
  ReadCheckpointLines(CHECKPOINT_FILE, StoreEntry);
}

void FreeAccountTable() { ReleaseTable(); }

bool AccountTableFull() { return Transfer().accounts == nullptr; }

bool FindAccount(const char* key, int* account, int* stamp) {
  *account = 0;
  const AccountTable* t = Transfer().accounts;
  size_t n = std::strlen(key);
  // A key longer than any kept one equals none of them.
  if (t == nullptr || n == 0 || n > ACCOUNT_KEY_CHARS) return false;
  TableKey k = MakeKey(key, n);
  const KeyedEntries& e = EntriesOf(*t, k);
  if (e.slots == 0) return false;
  uint32_t number = e.index[FindSlot(e, k.bytes, HashOf(k.bytes, e.keyBytes))];
  if (number != 0) {
    unsigned char record[MAX_RECORD_BYTES];
    ReadRecords(e, number - 1, 1, record);
    int32_t values[2];
    std::memcpy(values, record + e.keyBytes, VALUE_BYTES);
    *account = values[0];
    *stamp = values[1];
  }
  return *account != 0;
}

bool AddAccount(const char* key, int account, int stamp) {
  if (AccountTableFull()) {
    LogLine("ACCOUNTTABLESIZE exceeded! Remove old file %s ?\n", CHECKPOINT_FILE);
    return false;
  }
  StoreEntry(key, account, stamp);
  return true;
}

int NextAccount() { return g_nextAccount++; }
