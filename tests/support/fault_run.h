// Test support of the fault tests: generated extraction files, xfert2 runs as separate
// processes, and the accounts a run reported as transferred.
#ifndef TESTS_SUPPORT_FAULT_RUN_H
#define TESTS_SUPPORT_FAULT_RUN_H

#include <set>
#include <string>
#include <vector>

// A generated TP2 file of `clients` clients (bench/gen_extraction, seed 1), made once per
// test binary run and kept in the test's temporary directory.
std::string GeneratedFile(int clients);

// The xfert2 arguments of a transfer of file into db, with a line per client.
std::vector<std::string> TransferArgs(const std::string& file, const std::string& db);

// Accounts of the --verbose lines 'xfert2: client N/M, line L, "NAME": account ACCOUNT'
// of xfert2's standard error.
std::set<long> ReportedAccounts(const std::string& err);

// Removes a database and its WAL and shared-memory files.
void RemoveDatabase(const std::string& db);

#endif  // TESTS_SUPPORT_FAULT_RUN_H
