// xfert2 dump --list: one line per client of the database with its account, name, year
// and business number, read from the client's permanent record of its year.
#ifndef XFERT2_DUMP_LIST_H
#define XFERT2_DUMP_LIST_H

#include <string>

#include "commands.h"
#include "record_decode.h"

namespace xfert2 {

// The business number a permanent record's identification keywords carry: keyword
// 20030 of the federal instance (header "1") of the accounts group 20120; "" without one.
std::string BusinessNumberOf(const DecodedRecord& permanent);

// The corporation name of a permanent record's header, trailing blanks dropped; ""
// when the header is too short to hold it.
std::string NameOf(const DecodedRecord& permanent);

// Lists the clients matching options.account and options.year (as text columns, or as
// a JSON array with --json). Returns as RunDump does.
int RunDumpList(const DumpOptions& options);

}  // namespace xfert2

#endif  // XFERT2_DUMP_LIST_H
