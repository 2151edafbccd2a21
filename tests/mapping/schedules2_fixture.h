// Test support for the mappers of related corporations, coded line items, described
// amounts, return information and named entries: a store over the bundled keyword
// definitions (data/t2-keywords.tsv), a client loaded from fields by number, and the store's
// instances and Cells as short texts that a test compares in order.
#ifndef TESTS_MAPPING_SCHEDULES2_FIXTURE_H
#define TESTS_MAPPING_SCHEDULES2_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "store/table_mgr.h"
#include "support/field_file.h"
#include "support/kw_defs.h"

// Keys whose second slot is a number (a line number or a jurisdiction value set's
// number2) rather than a text.
inline const std::set<int>& NumberKeys() {
  static const std::set<int> keys = {21080, 26607, 26608, 26610, 28180, 28825, 28880};
  return keys;
}

class Schedules2Test : public testing::Test {
 protected:
  Schedules2Test() : m_defs(BundledDefs()), m_store(m_defs->defs->GroupKeywords()) {}
  void TearDown() override { ReleaseLoader(); }

  // Loads one client of the format and sets the given jurisdiction flags.
  void Load(int type, const FieldTexts& fields, std::initializer_list<unsigned> flags = {}) {
    ASSERT_EQ(OpenByField(type, {fields}), 0);
    ASSERT_GT(LoadClient(), 0);
    for (unsigned jur : flags) SetJurisdictionFlag(jur);
  }

  // The instances of a group in store order.
  std::vector<Column*> Instances(int group) {
    std::vector<Column*> list;
    for (Column* c = m_store.BSearch(group); c != nullptr; c = c->next) list.push_back(c);
    return list;
  }
  std::vector<int> InstanceNumbers(int group) {
    std::vector<int> numbers;
    for (Column* c : Instances(group)) numbers.push_back(c->instance);
    return numbers;
  }

  // One Cell as "key value1 value2" (value2 quoted as text unless the key keeps a
  // number there), then " {jur value1 value2}" per variant and " +sub" for a nested table.
  static std::string CellText(const TableMgr& store, const Cell* cell) {
    std::ostringstream out;
    out << cell->key << ' ' << cell->value1 << ' ';
    if (NumberKeys().count(cell->key) != 0)
      out << cell->value2;
    else
      out << '"' << store.Text(cell->value2) << '"';
    for (const JCell* j = cell->jcells; j != nullptr; j = j->next)
      out << " {" << j->jur << ' ' << j->value1 << ' ' << j->value2 << '}';
    if (cell->sub != nullptr) out << " +sub";
    return out.str();
  }
  std::vector<std::string> Cells(const Column* column) const {
    std::vector<std::string> list;
    if (column == nullptr) return list;
    for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next)
      list.push_back(CellText(*column->owner, cell));
    return list;
  }
  // The Cells of column keyed key, in order.
  std::vector<std::string> KeyCells(const Column* column, int key) const {
    std::vector<std::string> list;
    for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next)
      if (cell->key == key) list.push_back(CellText(*column->owner, cell));
    return list;
  }
  // The Cells of the nested table under the first Cell of column keyed key (after skip
  // Cells of that key).
  std::vector<std::string> SubCells(const Column* column, int key, int skip = 0) const {
    for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next)
      if (cell->key == key && skip-- == 0) return Cells(cell->sub);
    ADD_FAILURE() << "no Cell " << key;
    return {};
  }

  std::unique_ptr<TestDefs> m_defs;
  TableMgr m_store;
};

using Texts = std::vector<std::string>;

#endif  // TESTS_MAPPING_SCHEDULES2_FIXTURE_H
