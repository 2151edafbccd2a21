// The account table and the next account number. The table lives from ReadCheckpoint
// to FreeAccountTable; the next account number lives as long as the library.
#include "driver/account_table.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "extract/transfer_context.h"
#include "record/fixed_record.h"
#include "util/log.h"

namespace {

// Every client of a run is remembered, so an entry is kept small: its key folded to lower
// case (keys match ignoring case, and only the first entry of a key is ever found, so a
// later one is not stored), and its account number and stamp. A business number, nine
// digits alone or followed by its program account of two letters and four digits, or any
// other key of digits alone, is kept as a number in 7 bytes; another key of digits and
// letters alone is packed as a number of base 37 (0 ends it) in 10 bytes; any other key
// is kept as its folded text, padded with NULs to 15 bytes. The clients of a run get
// increasing accounts and stamps, so each 16 entries share the values of their first as a
// base and each keeps its own as two signed bytes of difference; an entry too far from
// its base is marked and its values kept in a list of wide entries.
constexpr unsigned SHAPED_KEY_BYTES = 7;                // below 2^56, see ShapedKey
constexpr unsigned PACKED_KEY_BYTES = 10;               // 15 digits of base 37 are below 2^79
constexpr unsigned TEXT_KEY_BYTES = ACCOUNT_KEY_CHARS;  // NUL-padded, no terminator
constexpr unsigned PACKED_HIGH_CHARS = 8;               // 37^8 < 2^42: the first 8 in the low bits
constexpr unsigned PACKED_HIGH_BITS = 42;
// Entries are allocated in chunks that never move. A chunk is large enough to be an
// allocation of its own outside the heap the run's short-lived blocks come and go in, and
// only the pages of it that entries were written to are resident.
constexpr uint32_t CHUNK_ENTRIES = 65536;
constexpr uint32_t VALUE_GROUP = 16;                    // entries sharing a base account and stamp
constexpr int WIDE = -128;                              // the difference byte of a wide entry
constexpr uint32_t FIRST_SLOTS = 4096;                  // a power of two; the index doubles
// The index is kept at most 4/5 full: linear probing stays short, and 50,000 clients
// need 65,536 slots.
constexpr uint32_t LOAD_NUMERATOR = 4, LOAD_DENOMINATOR = 5;

// A chunk: CHUNK_ENTRIES keys of keyBytes, then two difference bytes (account, stamp) per
// entry, then the base account and stamp (int32) of each group of VALUE_GROUP entries.
constexpr uint32_t CHUNK_DIFFERENCES = 2 * CHUNK_ENTRIES;
constexpr uint32_t CHUNK_BASES = 2 * (CHUNK_ENTRIES / VALUE_GROUP) * sizeof(int32_t);

struct WideEntry {
  uint32_t number;  // the entry's number, ascending in the list
  int32_t account;
  int32_t stamp;
};

// The entries of one key form and their open-addressing index (a slot holds an entry's
// number + 1, or 0).
struct KeyedEntries {
  unsigned keyBytes = 0;
  unsigned char** chunks = nullptr;
  uint32_t chunkCount = 0;
  uint32_t used = 0;
  uint32_t* index = nullptr;
  uint32_t slots = 0;  // 0 before the first entry
  WideEntry* wide = nullptr;  // entries whose values are too far from their base
  uint32_t wideCount = 0;
  uint32_t wideRoom = 0;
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

// The key of entry `number`.
unsigned char* Entry(const KeyedEntries& e, uint32_t number) {
  return e.chunks[number / CHUNK_ENTRIES] + (number % CHUNK_ENTRIES) * e.keyBytes;
}

signed char* Differences(const KeyedEntries& e, uint32_t number) {
  unsigned char* chunk = e.chunks[number / CHUNK_ENTRIES];
  return reinterpret_cast<signed char*>(chunk + CHUNK_ENTRIES * e.keyBytes) + 2 * (number % CHUNK_ENTRIES);
}

unsigned char* Base(const KeyedEntries& e, uint32_t number) {
  unsigned char* chunk = e.chunks[number / CHUNK_ENTRIES];
  return chunk + CHUNK_ENTRIES * e.keyBytes + CHUNK_DIFFERENCES +
         2 * sizeof(int32_t) * ((number % CHUNK_ENTRIES) / VALUE_GROUP);
}

void ReadBase(const KeyedEntries& e, uint32_t number, int32_t* account, int32_t* stamp) {
  const unsigned char* base = Base(e, number);
  std::memcpy(account, base, sizeof *account);
  std::memcpy(stamp, base + sizeof *account, sizeof *stamp);
}

void Values(const KeyedEntries& e, uint32_t number, int* account, int* stamp) {
  const signed char* d = Differences(e, number);
  if (d[0] == WIDE) {
    uint32_t low = 0, high = e.wideCount;  // the wide entry of `number` is in the list
    while (high - low > 1) {
      uint32_t middle = low + (high - low) / 2;
      if (e.wide[middle].number <= number) low = middle; else high = middle;
    }
    *account = e.wide[low].account;
    *stamp = e.wide[low].stamp;
    return;
  }
  int32_t baseAccount, baseStamp;
  ReadBase(e, number, &baseAccount, &baseStamp);
  *account = static_cast<int>(baseAccount + d[0]);
  *stamp = static_cast<int>(baseStamp + d[1]);
}

// The slot of the key's entry, or the empty slot where it would go.
uint32_t FindSlot(const KeyedEntries& e, const unsigned char* key) {
  uint32_t slot = HashOf(key, e.keyBytes) & (e.slots - 1);
  while (e.index[slot] != 0 && std::memcmp(Entry(e, e.index[slot] - 1), key, e.keyBytes) != 0)
    slot = (slot + 1) & (e.slots - 1);
  return slot;
}

// Running out of memory here would leave the run unable to keep a client on its account,
// so it ends the process.
[[noreturn]] void CannotGrow(const AccountTable& t) {
  FatalExit(1, "Cannot grow the account table beyond %d entries\n",
            static_cast<int>(t.shaped.used + t.packed.used + t.text.used));
}

void GrowIndex(const AccountTable& t, KeyedEntries& e) {
  uint32_t slots = e.slots == 0 ? FIRST_SLOTS : e.slots * 2;
  if (slots <= e.slots) CannotGrow(t);
  auto* index = static_cast<uint32_t*>(std::calloc(slots, sizeof(uint32_t)));
  if (index == nullptr) CannotGrow(t);
  std::free(e.index);
  e.index = index;
  e.slots = slots;
  for (uint32_t number = 0; number < e.used; ++number) e.index[FindSlot(e, Entry(e, number))] = number + 1;
}

void AddChunk(const AccountTable& t, KeyedEntries& e) {
  auto** chunks = static_cast<unsigned char**>(std::realloc(e.chunks, (e.chunkCount + 1) * sizeof(unsigned char*)));
  if (chunks == nullptr) CannotGrow(t);
  e.chunks = chunks;
  e.chunks[e.chunkCount] =
      static_cast<unsigned char*>(std::malloc(CHUNK_ENTRIES * e.keyBytes + CHUNK_DIFFERENCES + CHUNK_BASES));
  if (e.chunks[e.chunkCount] == nullptr) CannotGrow(t);
  ++e.chunkCount;
}

// Sets the values of the entry `number`, the last one stored.
void SetValues(const AccountTable& t, KeyedEntries& e, uint32_t number, int32_t account, int32_t stamp) {
  signed char* d = Differences(e, number);
  if (number % VALUE_GROUP == 0) {
    unsigned char* base = Base(e, number);
    std::memcpy(base, &account, sizeof account);
    std::memcpy(base + sizeof account, &stamp, sizeof stamp);
    d[0] = d[1] = 0;
    return;
  }
  int32_t baseAccount, baseStamp;
  ReadBase(e, number, &baseAccount, &baseStamp);
  int64_t da = static_cast<int64_t>(account) - baseAccount, ds = static_cast<int64_t>(stamp) - baseStamp;
  if (da > WIDE && da <= 127 && ds > WIDE && ds <= 127) {
    d[0] = static_cast<signed char>(da);
    d[1] = static_cast<signed char>(ds);
    return;
  }
  if (e.wideCount == e.wideRoom) {
    uint32_t room = e.wideRoom == 0 ? 16 : e.wideRoom * 2;
    auto* wide = static_cast<WideEntry*>(std::realloc(e.wide, room * sizeof(WideEntry)));
    if (room <= e.wideRoom || wide == nullptr) CannotGrow(t);
    e.wide = wide;
    e.wideRoom = room;
  }
  e.wide[e.wideCount++] = WideEntry{number, account, stamp};
  d[0] = d[1] = static_cast<signed char>(WIDE);
}

void StoreEntry(const char* key, int account, int stamp) {
  AccountTable* t = Transfer().accounts;
  size_t n = std::strlen(key);
  if (n > ACCOUNT_KEY_CHARS) n = ACCOUNT_KEY_CHARS;
  if (t == nullptr || n == 0) return;  // an empty key is never found
  TableKey k = MakeKey(key, n);
  KeyedEntries& e = EntriesOf(*t, k);
  if (e.slots != 0 && e.index[FindSlot(e, k.bytes)] != 0) return;  // the first entry stays
  if (e.used == UINT32_MAX - 1) CannotGrow(*t);
  if (e.used == e.chunkCount * CHUNK_ENTRIES) AddChunk(*t, e);
  if (static_cast<uint64_t>(e.used + 1) * LOAD_DENOMINATOR > static_cast<uint64_t>(e.slots) * LOAD_NUMERATOR)
    GrowIndex(*t, e);
  std::memcpy(Entry(e, e.used), k.bytes, e.keyBytes);
  SetValues(*t, e, e.used, account, stamp);
  e.index[FindSlot(e, k.bytes)] = ++e.used;
}

void ReleaseEntries(KeyedEntries& e) {
  for (uint32_t i = 0; i < e.chunkCount; ++i) std::free(e.chunks[i]);
  std::free(e.chunks);
  std::free(e.index);
  std::free(e.wide);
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
  uint32_t number = e.index[FindSlot(e, k.bytes)];
  if (number != 0) Values(e, number - 1, account, stamp);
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
