// Test support: writes the smallest extraction file that shows a case, from a header
// line and a list of clients, each a map from data-line position (1-based) to text.
#ifndef TESTS_SUPPORT_EXTRACTION_FILE_H
#define TESTS_SUPPORT_EXTRACTION_FILE_H

#include <map>
#include <string>
#include <vector>

// One client block: data line position -> text. Positions not in the map are written as
// empty lines up to the highest position given (or up to `lines` when that is larger).
struct ClientLines {
  std::map<int, std::string> text;  // position -> line text
  int lines = 0;                    // at least this many data lines
};

// The bytes of an extraction file: header line, then each client's lines and a
// "#####" separator, LF line ends.
std::string BuildExtraction(const std::string& header, const std::vector<ClientLines>& clients);

// Writes bytes to a fresh file under a per-test temporary directory; returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

// A fresh, empty temporary directory for the running test (created on first use).
std::string TestTempDir();

// The directory of a death test's files. The death test's child runs the test again in a
// process of its own: it finds the directory where the parent made it through the
// environment variable, which the parent sets (to LEAF under its temporary directory).
std::string DeathTestDir(const char* variable, const std::string& leaf);

// A file of data/samples in the source tree.
std::string SamplePath(const std::string& name);

#endif  // TESTS_SUPPORT_EXTRACTION_FILE_H
