// Test support for the record-22 mappers: a loaded client built by field number, a store
// over the bundled keyword definitions of data/t2-keywords.tsv (or a handful of others),
// and the store's Cells as plain tuples.
#ifndef TESTS_MAPPING_STATEMENTS_FIXTURE_H
#define TESTS_MAPPING_STATEMENTS_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "store/table_mgr.h"
#include "support/field_file.h"
#include "support/kw_defs.h"

using CellList = std::vector<std::tuple<int, int, int>>;  // (key, value1, value2)
using JCellList = std::vector<std::tuple<int, int, int>>; // (jur, value1, value2)

inline CellList CellsOf(const Column* column) {
  CellList list;
  for (const Cell* c = column != nullptr ? column->cells : nullptr; c != nullptr; c = c->next)
    list.emplace_back(c->key, c->value1, c->value2);
  return list;
}

inline JCellList JCellsOf(const Cell* cell) {
  JCellList list;
  for (const JCell* j = cell->jcells; j != nullptr; j = j->next)
    list.emplace_back(j->jur, j->value1, j->value2);
  return list;
}

// The instances of a group, in list order.
inline std::vector<Column*> InstancesOf(TableMgr& store, int group) {
  std::vector<Column*> list;
  for (Column* c = store.BSearch(group); c != nullptr; c = c->next) list.push_back(c);
  return list;
}

class StatementsTest : public testing::Test {
 protected:
  void TearDown() override { ReleaseLoader(); }

  // Loads one client of the format and sets the listed jurisdiction flags; a second call
  // first closes the file of the one before.
  void Load(int type, const FieldTexts& fields, std::initializer_list<unsigned> flags = {}) {
    ReleaseLoader();
    ASSERT_EQ(OpenByField(type, {fields}), 0);
    ASSERT_GT(LoadClient(), 0);
    for (unsigned jur : flags) SetJurisdictionFlag(jur);
  }
  // A fresh store over the bundled definitions.
  TableMgr& Store() { return StoreOver(BundledDefs()); }
  // A fresh store over a few hand-made definition lines.
  TableMgr& Store(const std::string& lines) { return StoreOver(MakeTestDefs(lines)); }

  TableMgr& StoreOver(std::unique_ptr<TestDefs> defs) {
    m_store.reset();
    m_defs = std::move(defs);
    m_store = std::make_unique<TableMgr>(m_defs->defs->GroupKeywords());
    return *m_store;
  }

  std::unique_ptr<TestDefs> m_defs;
  std::unique_ptr<TableMgr> m_store;
};

#endif  // TESTS_MAPPING_STATEMENTS_FIXTURE_H
