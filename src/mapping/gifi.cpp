// The GIFI financial statements of record 22: group 26901 with one nested statement
// table (26903) per statement that has lines, each line a 26904 (amount, GIFI code).
#include "mapping/gifi.h"

#include "extract/transfer_context.h"
#include "mapping/mapping.h"
#include "store/table_mgr.h"

void MapGifiStatements(TableMgr* store, GifiTable& table) {
  if (store == nullptr) return;
  // A failed load leaves an empty table: the statements then simply have no lines.
  table.LoadGifi();
  Column* gifi = store->AddColumn(KW_GIFI, 1);
  if (gifi != nullptr) {
    gifi->AddCell(KW_GIFI, 1, "");
    gifi->AddCell(KW_GIFI_FLAG, 1, "");
  }
  for (int s = GIFI_FIRST_STATEMENT; s <= GIFI_LAST_STATEMENT; ++s) {
    // Every statement gets its table, even one without lines. The tables live only under
    // the Cells 26903 of group 26901: 26903 is a member of that group (its Cells are
    // written with the statement number there) and heads no group of its own, so a
    // table is made unlinked rather than looked up in the keyword table.
    Column* statement = store->NewColumn(KW_GIFI_STATEMENT, s);
    if (gifi == nullptr || statement == nullptr) continue;
    int amount = 0;
    int code = 0;
    if (!table.FirstLine(s, &amount, &code)) continue;
    gifi->AddCell(KW_GIFI_STATEMENT, s, "", statement);
    do {
      statement->AddCellNumbers(KW_GIFI_LINE, amount, code);
    } while (table.NextLine(s, &amount, &code));
  }
}

void Map26901(TableMgr* store) {
  // One table for the run, kept in the transfer's context: each load clears what the
  // previous client left in it.
  TransferContext& context = Transfer();
  if (context.gifi == nullptr) context.gifi = new GifiTable;
  MapGifiStatements(store, *context.gifi);
}

void ReleaseGifiTable() {
  delete Transfer().gifi;
  Transfer().gifi = nullptr;
}
