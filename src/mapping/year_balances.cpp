// The year balance tables: the three balance lists of group 20710 (reduced by the applied
// amounts in TP2 files) and the federal, Quebec and Alberta tables of group 20840.
#include "mapping/year_balances.h"

#include "extract/fields.h"
#include "extract/loader.h"
#include "extract/transfer_context.h"
#include "mapping/helpers.h"
#include "mapping/schedules.h"
#include "store/jur_fields.h"
#include "store/table_mgr.h"

namespace {

constexpr int JUR_FEDERAL = 0;
constexpr int JUR_QUEBEC = 2;
constexpr int JUR_ALBERTA = 12;
constexpr int FIRST_LINE = 2;
constexpr int MAX_BALANCES = 20;  // the Quebec list; the others have 6
constexpr int SHARED_LINES = 6;   // entries 0-5 of the three lists share lines 2-7

// One balance list of group 20710. TP2 files carry the first entry in another field and
// an applied amount that is taken off the entries from the last one backwards.
struct BalanceList {
  int count;                 // entries
  int fields[MAX_BALANCES];  // the entries' fields
  int tp2First;              // replaces fields[0] in TP2 files
  int tp2Applied;            // the applied amount, TP2 files only
};

constexpr BalanceList kFederalBalances = {6, {212, 215, 218, 221, 224, 227}, 206, 209};
constexpr BalanceList kAlbertaBalances = {6, {213, 216, 219, 222, 225, 228}, 207, 210};
constexpr BalanceList kQuebecBalances = {
    20,
    {214, 217, 220, 223, 226, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241,
     242, 243},
    208,
    211};

// The line of Quebec entry k: 2-7 and 8-11 follow on, then 12 and 13 are skipped.
int BalanceLine(int k) { return k < 10 ? k + FIRST_LINE : k + FIRST_LINE + 2; }

// What is left of each entry; entries past the list's count stay 0.
void ReadBalances(const BalanceList& list, long* out) {
  for (int k = 0; k < MAX_BALANCES; ++k) out[k] = 0;
  if (GetConversionType() != CONV_TP2) {
    for (int k = 0; k < list.count; ++k) out[k] = FieldLong(list.fields[k]);
    return;
  }
  long run = FieldLong(list.tp2Applied);
  for (int k = list.count - 1; k >= 0; --k) {
    long balance = FieldLong(k == 0 ? list.tp2First : list.fields[k]);
    if (balance - run >= 0) {
      out[k] = balance - run;
      run = 0;
    } else {
      out[k] = 0;
      run -= balance;
    }
  }
}

void SetRow(JurFields& jf, const JurRow& row) {
  jf.Set(row.base, JUR_QUEBEC, row.quebec, JUR_ALBERTA, row.alberta, 0);
}

// Adds jur's amount of row `from` to that of row `to` as an override; true when the
// amount was not 0.
bool FoldAmount(JurFields& jf, int jur, int from, int to) {
  long amount = 0;
  jf.GetValue(from, jur, &amount);
  if (amount == 0) return false;
  long into = 0;
  jf.GetValue(to, jur, &into);
  jf.SetOverride(to, jur, into + amount);
  return true;
}

// The year tables of group 20840: rows from field `first` (k + 3i; Quebec k + 3i + 2,
// Alberta k + 3i + 1), in instance `instance`.
struct YearTable {
  int first;
  int count;
  int instance;
};
constexpr YearTable kYearTables[] = {{1344, 7, 2}, {1412, 20, 5}, {305, 20, 4}, {1648, 20, 3}};
constexpr size_t kYearTableCount = sizeof(kYearTables) / sizeof(kYearTables[0]);

// A year table's rows hold field numbers only, the same for every client: they are set
// once a run and kept in the transfer's context. No override is set on them and each
// AddToColumn starts its own walk, so one client leaves nothing in them for the next.
JurFields& YearTableRows(size_t index) {
  TransferContext& context = Transfer();
  if (context.yearTables == nullptr) context.yearTables = new JurFields* [kYearTableCount] {};
  JurFields*& jf = context.yearTables[index];
  if (jf == nullptr) {
    jf = new JurFields({JUR_FEDERAL, JUR_QUEBEC, JUR_ALBERTA});
    const YearTable& table = kYearTables[index];
    for (int i = 0; i < table.count; ++i) {
      int k = table.first + 3 * i;
      SetRow(*jf, {k, k + 2, k + 1});
    }
  }
  return *jf;
}

// Year table `index` on lines 2, 3, ...; nothing when none of its fields has data.
void MapYearTable(TableMgr* store, size_t index) {
  const YearTable& table = kYearTables[index];
  JurFields& jf = YearTableRows(index);
  if (!jf.HasAnyData()) return;
  Column* column = AddInstance(store, 20840, table.instance, table.instance);
  if (column == nullptr) return;
  for (int i = 0; i < table.count; ++i)
    jf.AddToColumn(column, 20850, table.first + 3 * i, i + FIRST_LINE);
}

}  // namespace

const StraddleRows kStraddleRows20840 = {
    {4504, 4509, 4508}, {4510, 4515, 4514}, {1408, 1410, 1409},
    {4505, 4507, 4506}, {4511, 4513, 4512},
};

void Map20710(TableMgr* store) {
  // The instance is made even when every amount is 0.
  Column* column = AddInstance(store, 20710, 1, 1);
  if (column == nullptr) return;
  long federal[MAX_BALANCES], alberta[MAX_BALANCES], quebec[MAX_BALANCES];
  ReadBalances(kFederalBalances, federal);
  ReadBalances(kAlbertaBalances, alberta);
  ReadBalances(kQuebecBalances, quebec);
  for (int k = 0; k < MAX_BALANCES; ++k) {
    int line = BalanceLine(k);
    if (k < SHARED_LINES) {
      if (federal[k] == 0 && alberta[k] == 0 && quebec[k] == 0) continue;
      column->AddCellNumbers(20740, static_cast<int>(federal[k]), line);
      // Both variants go on the Cell even when their amount is 0.
      column->AddJCell(JUR_QUEBEC, static_cast<int>(quebec[k]), line);
      column->AddJCell(JUR_ALBERTA, static_cast<int>(alberta[k]), line);
    } else if (quebec[k] != 0) {
      column->AddCellNumbers(20740, 0, line);
      column->AddJCell(JUR_QUEBEC, static_cast<int>(quebec[k]), line);
    }
  }
}

void MapStraddleTable(TableMgr* store, const StraddleRows& rows) {
  JurFields jf({JUR_FEDERAL, JUR_QUEBEC, JUR_ALBERTA});
  for (const JurRow* row : {&rows.latest, &rows.earlier, &rows.total, &rows.addToEarlier,
                            &rows.addToTotal})
    SetRow(jf, *row);
  if (!jf.HasAnyData()) return;
  struct Fold {
    int from, to;  // row keys
  };
  const Fold folds[] = {{rows.addToEarlier.base, rows.earlier.base},
                        {rows.addToTotal.base, rows.total.base}};
  bool noted = false;  // the note is left once however many amounts are moved
  for (int jur : {JUR_FEDERAL, JUR_QUEBEC, JUR_ALBERTA}) {
    for (const Fold& fold : folds) {
      if (!FoldAmount(jf, jur, fold.from, fold.to) || noted) continue;
      AddNote("Check capital losses in correct straddle year");
      noted = true;
    }
  }
  Column* column = AddInstance(store, 20840, 1, 1);
  if (column == nullptr) return;
  // The lines of the first two rows move with the return's year.
  jf.AddToColumn(column, 20850, rows.latest.base, FollowingYear() - 1986);
  jf.AddToColumn(column, 20850, rows.earlier.base, FollowingYear() - 1988);
  jf.AddToColumn(column, 27037, rows.total.base, 3);
}

void Map20840(TableMgr* store) {
  MapStraddleTable(store, kStraddleRows20840);
  MapYearTable(store, 0);
}

void Map20840History(TableMgr* store) {
  for (size_t index = 1; index < kYearTableCount; ++index) MapYearTable(store, index);
}

void ReleaseYearTables() {
  TransferContext& context = Transfer();
  if (context.yearTables == nullptr) return;
  for (size_t i = 0; i < kYearTableCount; ++i) delete context.yearTables[i];
  delete[] context.yearTables;
  context.yearTables = nullptr;
}
