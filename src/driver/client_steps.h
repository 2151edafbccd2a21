// The three client steps of a transfer: identity with the permanent record, the
// schedules (records 23 and 22) and the statements (record 22).
#ifndef DRIVER_CLIENT_STEPS_H
#define DRIVER_CLIENT_STEPS_H

class KwDefTable;

// Maps the identification, finds or gives the account number, creates and commits the
// client's database record and writes the permanent record into the family files of the
// year and the following year. False when the database record cannot be made.
bool XferIdentity(KwDefTable* defs, int year, int* account, int* memberId, int* stamp,
                  unsigned char* fixedRecord, int withThirdAddress);
// Record 23 of the year (always new) and record 22 of the following year (extended).
void XferSchedules(KwDefTable* defs, int year, int account, int memberId, int stamp);
// Record 22 of the year (extended).
void XferStatements(KwDefTable* defs, int year, int account, int memberId, int stamp);

#endif  // DRIVER_CLIENT_STEPS_H
