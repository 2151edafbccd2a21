// Finding the word meant.
#include "cli_suggest.h"

#include <algorithm>

namespace xfert2 {

namespace {

std::vector<std::string> SubcommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  // The filter that accepts everything yields the subcommands defined on app; without a filter
  // CLI11 returns just those already parsed.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    // CLI11 keeps names without dashes; they are put back so that names compare equal to words as
    // typed.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

bool Known(const std::vector<std::string>& names, const std::string& word) {
  return std::find(names.begin(), names.end(), word) != names.end();
}

std::string Meant(const std::string& word, const std::vector<std::string>& candidates) {
  std::string closest = ClosestWord(word, candidates);
  return closest.empty() ? "" : "did you mean '" + closest + "'?";
}

}  // namespace

size_t EditDistance(const std::string& a, const std::string& b) {
  // Optimal string alignment over three rows.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  // Row zero: making j letters out of nothing takes j inserts. With an empty a this row is the
  // result.
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // Two neighbours swapped count as one edit, not two replacements: "trasnfer" to "transfer"
      // is 1. The row before the previous one is filled from i = 2 on, hence the guard.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    // Rotates the rows: previous becomes before, current becomes previous, and the oldest row is
    // overwritten next. The last finished row is therefore in previous after the loop.
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::string ClosestWord(const std::string& word, const std::vector<std::string>& candidates) {
  std::string best;
  size_t bestDistance = 0;
  // A third of the word's letters, at least one and at most three.
  size_t allowed = std::clamp<size_t>(word.size() / 3, 1, 3);
  for (const std::string& candidate : candidates) {
    size_t distance = EditDistance(word, candidate);
    // Dashes count towards the three characters, so "--d" is already a prefix of "--dry-run",
    // although their distance of 6 is over the limit of 1.
    bool prefix = word.size() >= 3 && candidate.compare(0, word.size(), word) == 0;
    if (!prefix && distance > allowed) continue;
    if (prefix) distance = 0;
    // A strict comparison, so the earlier candidate wins a tie, also between two prefixes, which
    // both have distance 0.
    if (best.empty() || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

Suggestion SuggestionFor(const CLI::App& app, const std::vector<std::string>& args) {
  const CLI::App* current = &app;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg.size() > 1 && arg[0] == '-') {
      // Cuts an attached value: "--out=x" is looked up as "--out". Without a '=' the whole word
      // stays.
      std::string name = arg.substr(0, arg.find('='));
      // An option of the command or of one it belongs to.
      bool known = false;
      for (const CLI::App* at = current; at != nullptr && !known; at = at->get_parent())
        known = Known(OptionNames(*at), name);
      // Parents' options count as known, but only the current command's own are suggested. The
      // walk ends here even when the text is empty.
      if (!known) return {false, Meant(name, OptionNames(*current))};
      continue;
    }
    std::vector<std::string> subcommands = SubcommandNames(*current);
    if (subcommands.empty()) continue;  // an argument or an option's value
    if (Known(subcommands, arg)) {
      // Later words are matched against this subcommand's own names.
      current = current->get_subcommand(arg);
      continue;
    }
    std::string meant = Meant(arg, subcommands);
    std::string all;
    for (const std::string& name : subcommands) all += (all.empty() ? "" : ", ") + name;
    return {true, "'" + arg + "' is not a command; " + (meant.empty() ? "the commands are " + all : meant)};
  }
  return {};
}

}  // namespace xfert2
