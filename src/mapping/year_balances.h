// The year balance tables of groups 20710 and 20840: amounts kept per year and per
// jurisdiction (federal, Quebec, Alberta). Map20710, Map20840 and Map20840History are
// declared in schedules.h; this header adds the row tables they are driven by.
#ifndef MAPPING_YEAR_BALANCES_H
#define MAPPING_YEAR_BALANCES_H

class TableMgr;

// One amount's fields: the federal (base) field is also the row's key.
struct JurRow {
  int base;     // federal field
  int quebec;   // jurisdiction 2
  int alberta;  // jurisdiction 12
};

// The first table of group 20840. The amounts of the two "added" rows are never written
// themselves: jurisdiction by jurisdiction they are added to the row named, and their
// presence leaves the note "Check capital losses in correct straddle year" once.
struct StraddleRows {
  JurRow latest;        // keyword 20850 on line following year - 1986
  JurRow earlier;       // keyword 20850 on line following year - 1988
  JurRow total;         // keyword 27037 on line 3
  JurRow addToEarlier;  // added to earlier
  JurRow addToTotal;    // added to total
};

// The rows Map20840 uses.
extern const StraddleRows kStraddleRows20840;

// Instance 1 of group 20840 from rows (Map20840 passes kStraddleRows20840); nothing when
// none of the fifteen fields has data.
void MapStraddleTable(TableMgr* store, const StraddleRows& rows);

#endif  // MAPPING_YEAR_BALANCES_H
