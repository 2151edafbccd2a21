// Column, Cell and JCell: the objects of the keyword value store. A Column is one
// instance of a group; its Cells hold the values, keyed by keyword number; a Cell's
// JCells hold per-jurisdiction variants. All live in the owning TableMgr's pools.
#ifndef STORE_COLUMN_H
#define STORE_COLUMN_H

#include <cstdint>

struct Column;
class TableMgr;

// What the two 32-bit value slots hold is decided by the keyword's definition: a signed
// number, the bit pattern of a float, or a text reference (TableMgr::KeepText). A pointer
// never goes into a slot, so the slots stay 32 bits wide on a 64-bit machine.

struct JCell {
  int32_t jur;     // jurisdiction code of the variant
  JCell* next;     // next variant of the same Cell (ascending jur), null at the end
  int32_t value1;  // first value slot of the variant
  int32_t value2;  // second value slot of the variant
};

struct Cell {
  int32_t key;     // keyword number of the value
  Cell* next;      // next Cell of the Column (ascending key), null at the end
  JCell* jcells;   // first per-jurisdiction variant, or null
  Column* sub;     // Column of a nested table belonging to this value, or null
  int32_t value1;  // first value slot
  int32_t value2;  // second value slot
};

struct Column {
  int32_t instance;  // occurrence number of the group; orders the group's Columns
  int32_t keyword;   // the group keyword number
  Column* next;      // next instance of the same group, null at the end
  Cell* cells;       // first Cell (ascending key), null while empty
  Cell* current;     // Cell last added or found by GetCell / NextCell; null when new
  TableMgr* owner;   // the store whose pools hold this Column's Cells, JCells and texts
  Cell* last;        // last Cell of the list, null while empty: keys mostly arrive ascending,
                     // so a new Cell usually goes at the end without a walk over the list

  // The three forms of adding a Cell. The Cell goes after every Cell whose key is less
  // than or equal to key and becomes the current Cell. Texts are copied into the store;
  // sub (a nested table) may be null. Always true.
  bool AddCell(int key, int number, const char* text, Column* sub = nullptr);
  bool AddCellNumbers(int key, int number1, int number2, Column* sub = nullptr);
  bool AddCellTexts(int key, const char* text1, const char* text2, Column* sub = nullptr);

  // A variant of the current Cell, after every variant whose jur is less than or equal
  // to jur. False (nothing added) when the Column has no current Cell.
  bool AddJCell(int jur, int number1, int number2);
  bool AddJCellText(int jur, int number, const char* text);

  // The first Cell with key: it becomes current and its values and sub are written to
  // the outputs (each may be null). When there is none, false and nothing changes.
  bool GetCell(int key, int* value1, int* value2, Column** sub);
  // The Cell after the current one, when its key is key: it becomes current. Otherwise
  // false and nothing is written.
  bool NextCell(int key, int* value1, int* value2, Column** sub);
  // Key of the first Cell whose key is greater than after, or 0 when there is none.
  int NextKey(int after) const;
  // The first variant of the current Cell whose jur is greater than after; when there is
  // none (or no current Cell), jur := 0 and false.
  bool NextJCell(int after, int* jur, int* value1, int* value2) const;

 private:
  bool LinkCell(int key, int32_t value1, int32_t value2, Column* sub);
  bool LinkJCell(int jur, int32_t value1, int32_t value2);
};

#endif  // STORE_COLUMN_H
