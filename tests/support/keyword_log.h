// Test support: the keyword problems a transfer's log may name, and the one such line the
// mapping writes by design, so log checks can tell a new problem from it.
#ifndef TESTS_SUPPORT_KEYWORD_LOG_H
#define TESTS_SUPPORT_KEYWORD_LOG_H

#include <string>

// The log lines of keyword problems, as the store and the serializer write them.
inline constexpr const char* kKeywordProblems[] = {"Failed BSearch", "does not belong in group",
                                                   "Invalid cf id"};

// A named entry's rate Cell 28806 sits in its 20890 instance while 28806 heads the group
// that also lists the rate tables, so the serializer always reports it (the rate taken
// still shows in the nested table's key). The log without those reports.
inline std::string WithoutNamedEntryRateReports(std::string log) {
  const std::string line = "Cf kw 28806 does not belong in group 28806";
  for (size_t at; (at = log.find(line)) != std::string::npos;) log.erase(at, line.size());
  return log;
}

#endif  // TESTS_SUPPORT_KEYWORD_LOG_H
