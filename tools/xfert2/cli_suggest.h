// Suggestions for a misspelt subcommand or option: the command line is walked as CLI11
// reads it, and the first word that names nothing is matched against what could stand
// there.
#ifndef XFERT2_CLI_SUGGEST_H
#define XFERT2_CLI_SUGGEST_H

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace xfert2 {

// Edits (insert, delete, replace, swap two neighbours) between a and b.
size_t EditDistance(const std::string& a, const std::string& b);

// The candidate closest to word when it is close enough to be a slip of the keyboard
// (a prefix of it, or a few edits away); "" otherwise.
std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates);

struct Suggestion {
  bool command = false;  // about a word where a subcommand belongs
  std::string text;      // "" when every word is known
};

// For the first unknown subcommand or option of args (the command line without the
// program name): "'trasnfer' is not a command; did you mean 'transfer'?" (or the
// commands there are, when none is close), or "did you mean '--dry-run'?" (nothing when
// no option is close).
Suggestion SuggestionFor(const CLI::App& app, const std::vector<std::string>& args);

}  // namespace xfert2

#endif  // XFERT2_CLI_SUGGEST_H
