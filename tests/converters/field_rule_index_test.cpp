// FieldRuleIndex: each field's rule is the first of the tables, in order, whose run
// holds it; a rule without a function shadows the later ones just the same.
#include <gtest/gtest.h>

#include "converters/field_rules.h"

namespace {

void First(FieldConv&) {}
void Second(FieldConv&) {}

TEST(FieldRuleIndex, FirstRuleOfTheTablesInOrderHoldsEachField) {
  // Runs that overlap within a table and across tables, a run without a function, a
  // run of one field, a run that begins below 0 and one that holds no field at all.
  const FieldRule early[] = {{5, 9, First}, {7, 12, Second}, {20, 20, nullptr}, {-3, 1, Second},
                             {30, 25, First}};
  const FieldRule late[] = {{10, 22, First}, {3, 5, Second}};
  const FieldRuleIndex index({early, late});
  struct Case {
    int field;
    const FieldRule* rule;
  } cases[] = {{-1, nullptr},   {0, &early[3]},  {1, &early[3]},  {2, nullptr},  {3, &late[1]},
               {4, &late[1]},   {5, &early[0]},  {9, &early[0]},  {10, &early[1]}, {12, &early[1]},
               {13, &late[0]},  {19, &late[0]},  {20, &early[2]}, {21, &late[0]}, {22, &late[0]},
               {23, nullptr},   {25, nullptr},   {30, nullptr},   {1000, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(index.Find(c.field), c.rule) << c.field;
  // KeepsText follows: no rule, or a rule without a function.
  EXPECT_TRUE(KeepsText(index, 20));
  EXPECT_TRUE(KeepsText(index, 2));
  EXPECT_FALSE(KeepsText(index, 21));
}

}  // namespace
