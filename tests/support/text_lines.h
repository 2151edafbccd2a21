// Test support: a program's output split into its lines, for comparing line by line.
#ifndef TESTS_SUPPORT_TEXT_LINES_H
#define TESTS_SUPPORT_TEXT_LINES_H

#include <sstream>
#include <string>
#include <vector>

// The lines of text without their '\n'; a last line without one still counts.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

#endif  // TESTS_SUPPORT_TEXT_LINES_H
