// The shared mapping helpers and the dispatcher's per-client values. Amounts are longs
// as FieldLong reads them, stored as the 32-bit numbers of the value slots.
#include "mapping/helpers.h"

#include "store/table_mgr.h"

namespace {
TableMgr* g_pCurrentStore = nullptr;  // the store MapReturn fills, for AddNote
int g_followingYear = 0;              // the return's year plus one
}  // namespace

// The pointer is borrowed: nothing here frees the store, so it must stay alive while AddNote can
// still reach it.
void SetCurrentStore(TableMgr* store) { g_pCurrentStore = store; }
TableMgr* CurrentStore() { return g_pCurrentStore; }
void SetFollowingYear(int year) { g_followingYear = year; }
int FollowingYear() { return g_followingYear; }

Column* AddInstance(TableMgr* store, int group, int instance, int code) {
  if (store == nullptr) return nullptr;
  Column* column = store->AddColumn(group, instance);
  // The group cell goes in before the caller gets the column, so it precedes the values the Put
  // helpers add.
  if (column != nullptr) column->AddCell(group, code, "");
  return column;
}

void PutLineAmounts(TableMgr*, Column* column, int key, const int* lines, const long* amounts,
                    int count) {
  if (column == nullptr) return;
  for (int i = 0; i < count; ++i)
    if (amounts[i] > 0) column->AddCellNumbers(key, static_cast<int>(amounts[i]), lines[i]);
}

void PutAmounts(TableMgr*, Column* column, int key, const long* amounts, int count) {
  if (column == nullptr) return;
  // One key serves the whole list, so a skipped amount leaves no trace of its position: {0, 500,
  // 70} adds 500, then 70.
  for (int i = 0; i < count; ++i)
    if (amounts[i] > 0) column->AddCell(key, static_cast<int>(amounts[i]), "");
}

void PutKeyedAmounts(TableMgr*, Column* column, const int* keys, const long* amounts, int count) {
  if (column == nullptr) return;
  for (int i = 0; i < count; ++i)
    if (amounts[i] > 0) column->AddCell(keys[i], static_cast<int>(amounts[i]), "");
}

void PutTexts(TableMgr*, Column* column, int key, const char* const* texts, int count) {
  if (column == nullptr) return;
  for (int i = 0; i < count; ++i)
    if (texts[i] != nullptr) column->AddCell(key, 0, texts[i]);
}

void PutKeyedTexts(TableMgr*, Column* column, const int* keys, const int* numbers,
                   const char* const* texts, int count) {
  if (column == nullptr) return;
  // The number is written untested, 0 included; Map28579 uses 1 and 2 to tell apart two texts
  // under key 28583.
  for (int i = 0; i < count; ++i)
    if (texts[i] != nullptr) column->AddCell(keys[i], numbers[i], texts[i]);
}

void AddNote(const char* text) {
  if (g_pCurrentStore != nullptr) g_pCurrentStore->SetValue(KW_NOTE, 0, text);
}
