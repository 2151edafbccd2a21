// Column: adding Cells and JCells in key and jurisdiction order, and reading them back
// the way the serializer walks an instance.
#include "store/column.h"

#include <new>

#include "store/table_mgr.h"

// Keeps cells in a linked list sorted by key, each with its own list of JCells sorted by jur. The
// current cell ties the calls together: adding or finding a cell sets it, and the JCell calls and
// NextCell work from it. A reader therefore calls GetCell for a key first, then NextCell for
// further cells of that key, and NextJCell while the wanted cell is still current.
static_assert(sizeof(int) == sizeof(int32_t), "value slots are read and written as int");

// A key not below the last one is linked from the tail without a walk; others search from the
// head. With keys 10, 20, 20, a new 20 goes to the end and a 15 goes after the 10.
bool Column::LinkCell(int key, int32_t value1, int32_t value2, Column* sub) {
  Cell* cell = new (owner->NewCell()) Cell{key, nullptr, nullptr, sub, value1, value2};
  // Equal keys keep the order of addition (the entries of a multi-valued keyword).
  Cell** link = last != nullptr && last->key <= key ? &last->next : &cells;
  while (*link != nullptr && (*link)->key <= key) link = &(*link)->next;
  cell->next = *link;
  *link = cell;
  if (cell->next == nullptr) last = cell;
  current = cell;
  return true;
}

bool Column::AddCell(int key, int number, const char* text, Column* sub) {
  return LinkCell(key, number, owner->KeepText(text), sub);
}

bool Column::AddCellNumbers(int key, int number1, int number2, Column* sub) {
  return LinkCell(key, number1, number2, sub);
}

// The first text is kept in a statement of its own, because the evaluation order of call arguments
// is not fixed.
bool Column::AddCellTexts(int key, const char* text1, const char* text2, Column* sub) {
  int ref1 = owner->KeepText(text1);
  return LinkCell(key, ref1, owner->KeepText(text2), sub);
}

bool Column::LinkJCell(int jur, int32_t value1, int32_t value2) {
  if (current == nullptr) return false;
  JCell* jcell = new (owner->NewJCell()) JCell{jur, nullptr, value1, value2};
  JCell** link = &current->jcells;
  while (*link != nullptr && (*link)->jur <= jur) link = &(*link)->next;
  jcell->next = *link;
  *link = jcell;
  return true;
}

bool Column::AddJCell(int jur, int number1, int number2) {
  return LinkJCell(jur, number1, number2);
}

bool Column::AddJCellText(int jur, int number, const char* text) {
  // Tested before KeepText, so no text is stored for a JCell that cannot be linked.
  if (current == nullptr) return false;
  return LinkJCell(jur, number, owner->KeepText(text));
}

namespace {
bool Found(const Cell* cell, int* value1, int* value2, Column** sub) {
  if (value1 != nullptr) *value1 = cell->value1;
  if (value2 != nullptr) *value2 = cell->value2;
  if (sub != nullptr) *sub = cell->sub;
  return true;
}
}  // namespace

// Stops at the first larger key. A miss leaves the current cell as it was.
bool Column::GetCell(int key, int* value1, int* value2, Column** sub) {
  for (Cell* cell = cells; cell != nullptr && cell->key <= key; cell = cell->next) {
    if (cell->key == key) {
      current = cell;
      return Found(cell, value1, value2, sub);
    }
  }
  return false;
}

// On false the current cell stays at the last match, so its JCells can still be read.
bool Column::NextCell(int key, int* value1, int* value2, Column** sub) {
  if (current == nullptr || current->next == nullptr || current->next->key != key) return false;
  current = current->next;
  return Found(current, value1, value2, sub);
}

// Skips repeats: with keys 10, 10, 20, NextKey(10) gives 20. The result 0 marks the end.
int Column::NextKey(int after) const {
  for (const Cell* cell = cells; cell != nullptr; cell = cell->next)
    if (cell->key > after) return cell->key;
  return 0;
}

bool Column::NextJCell(int after, int* jur, int* value1, int* value2) const {
  const JCell* jcell = current == nullptr ? nullptr : current->jcells;
  for (; jcell != nullptr; jcell = jcell->next) {
    if (jcell->jur > after) {
      *jur = jcell->jur;
      if (value1 != nullptr) *value1 = jcell->value1;
      if (value2 != nullptr) *value2 = jcell->value2;
      return true;
    }
  }
  *jur = 0;
  return false;
}
