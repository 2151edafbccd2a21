// Test support: keyword definitions from a few lines of TSV, as a real keyword file
// read through SysFileIn into a KwDefTable, so a store can be made over them.
#ifndef TESTS_SUPPORT_KW_DEFS_H
#define TESTS_SUPPORT_KW_DEFS_H

#include <memory>
#include <string>

#include "qvrkw/qvrkw.h"
#include "record/kw_def_table.h"

// Owns the keyword file reader and the table read from it.
struct TestDefs {
  std::string path;                 // the keyword file written
  std::unique_ptr<SysFileIn> file;  // opened on it
  std::unique_ptr<KwDefTable> defs; // the definitions read
};

// Lines are "keyword group subtype type1 type2 attr10 storage attr13" separated by tabs
// or blanks (the header is added); the test fails on a bad line.
std::unique_ptr<TestDefs> MakeTestDefs(const std::string& lines);

// The bundled definitions (data/t2-keywords.tsv) as a keyword file.
std::unique_ptr<TestDefs> BundledDefs();

#endif  // TESTS_SUPPORT_KW_DEFS_H
