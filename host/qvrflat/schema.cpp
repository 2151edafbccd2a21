// The schema: three tables whose names and columns outside tools rely on.
#include "qvrflat/schema.h"

const char* const kSchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS client(account INTEGER PRIMARY KEY, stamp INTEGER, "
    "year INTEGER, qvdbrec BLOB)",
    "CREATE TABLE IF NOT EXISTS family_file(account INTEGER, year INTEGER, "
    "PRIMARY KEY(account, year))",
    "CREATE TABLE IF NOT EXISTS member_record(account INTEGER, year INTEGER, "
    "member_id INTEGER, record INTEGER, data BLOB, "
    "PRIMARY KEY(account, year, member_id, record))",
    nullptr,
};

const char* const kSchemaChecks[] = {
    "SELECT account, stamp, year, qvdbrec FROM client LIMIT 0",
    "SELECT account, year FROM family_file LIMIT 0",
    "SELECT account, year, member_id, record, data FROM member_record LIMIT 0",
    nullptr,
};
