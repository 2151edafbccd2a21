// Test fixture of the identification mapping: one client built by field number, mapped
// into a store over the bundled keyword definitions, and the store read back as
// lists of "key/value1/text" cells per instance.
#ifndef TESTS_MAPPING_IDENTIFICATION_FIXTURE_H
#define TESTS_MAPPING_IDENTIFICATION_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "extract/loader.h"
#include "mapping/mapping.h"
#include "record/fixed_record.h"
#include "store/table_mgr.h"
#include "support/field_file.h"
#include "support/kw_defs.h"

// One cell as the tests write it: key, first value and the text of the second value;
// a nested table follows in braces.
inline std::string C(int key, int value1, const std::string& text = "",
                     const std::vector<std::string>& sub = {}) {
  std::string out = std::to_string(key) + "/" + std::to_string(value1) + "/" + text;
  if (!sub.empty()) {
    out += "{";
    for (size_t i = 0; i < sub.size(); ++i) out += (i ? " " : "") + sub[i];
    out += "}";
  }
  return out;
}

using CellList = std::vector<std::string>;

inline CellList CellsOf(const TableMgr& store, const Column* column) {
  CellList out;
  if (column == nullptr) return out;
  for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next)
    out.push_back(C(cell->key, cell->value1, store.Text(cell->value2), CellsOf(store, cell->sub)));
  return out;
}

class IdentificationTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(m_fixed, 0, sizeof m_fixed);
    SetFixedRecord(m_fixed);
    InitFixedRec();
    m_defs = BundledDefs();
  }
  void TearDown() override {
    m_store.reset();
    ReleaseLoader();
    SetFixedRecord(nullptr);
  }

  // Loads the one client and maps it into a fresh store.
  void Map(int type, const FieldTexts& fields, int withThirdAddress = 1) {
    m_store.reset();
    ReleaseLoader();
    ASSERT_EQ(OpenByField(type, {fields}), 0);
    ASSERT_GT(LoadClient(), 0);
    m_store = std::make_unique<TableMgr>(m_defs->defs->GroupKeywords());
    EXPECT_TRUE(MapIdentification(m_store.get(), withThirdAddress));
  }

  // The instance numbers of a group, in list order.
  std::vector<int> Instances(int group) {
    std::vector<int> out;
    for (Column* c = m_store->BSearch(group); c != nullptr; c = c->next) out.push_back(c->instance);
    return out;
  }
  // The k-th instance (0-based, list order) of a group, or null.
  Column* Nth(int group, int k = 0) {
    Column* c = m_store->BSearch(group);
    for (; c != nullptr && k > 0; --k) c = c->next;
    return c;
  }
  // The first instance with the given number, or null.
  Column* Instance(int group, int instance) {
    for (Column* c = m_store->BSearch(group); c != nullptr; c = c->next)
      if (c->instance == instance) return c;
    return nullptr;
  }
  CellList Cells(int group, int instance) { return CellsOf(*m_store, Instance(group, instance)); }
  CellList NthCells(int group, int k) { return CellsOf(*m_store, Nth(group, k)); }
  std::string Name(int index) {
    const char* name = m_store->GetName(index);
    return name ? name : "(none)";
  }

  unsigned char m_fixed[FIXED_REC_SIZE];
  std::unique_ptr<TestDefs> m_defs;
  std::unique_ptr<TableMgr> m_store;
};

#endif  // TESTS_MAPPING_IDENTIFICATION_FIXTURE_H
