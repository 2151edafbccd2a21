// Test support of the schedule mapping tests: a store over the bundled keyword
// definitions (data/t2-keywords.tsv), a client loaded from field texts, and the
// store's instances written out as text so a test compares them in order.
#ifndef TESTS_MAPPING_SCHEDULE_FIXTURE_H
#define TESTS_MAPPING_SCHEDULE_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "extract/loader.h"
#include "extract/xferprog.h"
#include "store/table_mgr.h"
#include "support/field_file.h"
#include "support/kw_defs.h"

class ScheduleTest : public testing::Test {
 protected:
  ScheduleTest() : m_defs(BundledDefs()) { NewStore(); }
  void TearDown() override { ReleaseLoader(); }

  // A fresh, empty store (for each case of a table of cases).
  void NewStore() {
    m_store.reset();
    m_store = std::make_unique<TableMgr>(m_defs->defs->GroupKeywords());
  }
  TableMgr* Store() { return m_store.get(); }

  // Loads one client of the given conversion type, then sets the listed flags as the
  // converter's jurisdiction would.
  void Load(int type, const FieldTexts& fields, std::initializer_list<unsigned> flags = {}) {
    ReleaseLoader();
    ASSERT_EQ(OpenByField(type, {fields}), 0);
    ASSERT_GT(LoadClient(), 0);
    for (unsigned jur : flags) SetJurisdictionFlag(jur);
  }

  // The instances of a group in store order, one text each: "#instance" and its Cells as
  // key=value1/value2 with the JCells in brackets. A second slot typed 7 is a number,
  // anything else is shown as the text it designates, in quotes.
  std::vector<std::string> Instances(int group) {
    std::vector<std::string> out;
    for (Column* column = m_store->BSearch(group); column != nullptr;
         column = TableMgr::NextInstance(column))
      out.push_back(InstanceText(column));
    return out;
  }

  // Every instance of the store, in group order, each as "group" plus InstanceText.
  std::vector<std::string> AllInstances() {
    std::vector<std::string> out;
    for (Column* column = m_store->FirstColumn(); column != nullptr;
         column = m_store->NextColumn())
      for (Column* c = column; c != nullptr; c = TableMgr::NextInstance(c))
        out.push_back(std::to_string(c->keyword) + InstanceText(c));
    return out;
  }

  // Number of Cells keyed key in all instances of group.
  int CountCells(int group, int key) {
    int count = 0;
    for (Column* column = m_store->BSearch(group); column != nullptr;
         column = TableMgr::NextInstance(column))
      for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next)
        if (cell->key == key) ++count;
    return count;
  }

  std::string InstanceText(const Column* column) {
    std::string text = "#" + std::to_string(column->instance);
    for (const Cell* cell = column->cells; cell != nullptr; cell = cell->next) {
      text += " " + std::to_string(cell->key) + "=" + Values(cell->key, cell->value1, cell->value2);
      for (const JCell* j = cell->jcells; j != nullptr; j = j->next)
        text += "[" + std::to_string(j->jur) + "=" + Values(cell->key, j->value1, j->value2) + "]";
    }
    return text;
  }

  std::string Values(int key, int value1, int value2) {
    KwDef def{};
    m_defs->defs->GetKwDef(key, &def);
    std::string second = def.type2 == 7 ? std::to_string(value2)
                                        : "'" + std::string(m_store->Text(value2)) + "'";
    return std::to_string(value1) + "/" + second;
  }

  std::unique_ptr<TestDefs> m_defs;  // the bundled definitions, so every mapper finds its groups
  std::unique_ptr<TableMgr> m_store;
};

using Lines = std::vector<std::string>;

#endif  // TESTS_MAPPING_SCHEDULE_FIXTURE_H
