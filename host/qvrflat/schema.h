// The tables of the client database, created when missing, and the column check that
// refuses a file whose tables of the same names do not have the contracted columns.
#ifndef QVRFLAT_SCHEMA_H
#define QVRFLAT_SCHEMA_H

// The statements that create the tables, in order; a null entry ends the list.
extern const char* const kSchemaStatements[];
// One query per table naming every contracted column; each must prepare.
extern const char* const kSchemaChecks[];

#endif  // QVRFLAT_SCHEMA_H
