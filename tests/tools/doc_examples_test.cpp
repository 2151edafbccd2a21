// Every example of README.md and docs/cli.md is run: in a ```sh block, each "$ "
// line is a shell command (run in one scratch directory per page, in order, with
// `xfert2` on PATH and the source's data/ beside it), and the lines after it up to the
// next "$ " line are what it prints, standard output and standard error together.
// Times, stamps, the clock in log file names, the path of the built keyword file and
// blanks at the ends of lines are the only parts read loosely.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/extraction_file.h"

namespace {

struct Example {
  int line = 0;         // of the command in the page
  std::string command;  // without the "$ "
  std::string output;   // as shown, every line with its line end
};

// The examples of a page, in order.
std::vector<Example> ExamplesOf(const std::string& page) {
  std::vector<Example> examples;
  std::istringstream in(page);
  std::string line;
  bool inBlock = false, inShell = false, inExample = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      inShell = inBlock && line == "```sh";
      inExample = false;
      continue;
    }
    if (!inShell) continue;
    if (line.rfind("$ ", 0) == 0) {
      examples.push_back({number, line.substr(2), ""});
      inExample = true;
    } else if (inExample) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

// What changes from run to run, the same way in what is shown and what is printed.
std::string Steady(const std::string& text) {
  static const std::pair<std::regex, const char*> kLoose[] = {
      {std::regex("[0-9]+\\.[0-9]+ seconds"), "S seconds"},
      {std::regex("\\.[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.log"), ".DATE-TIME.log"},
      {std::regex("(    (stamp|transfer_time) +)[0-9]+( \\([^)]*\\))?"), "$1<clock>"},
      {std::regex("(\"stamp\": ?)[0-9]+"), "$1<clock>"},
      // The default keyword file is wherever xfert2 was built.
      {std::regex("; keyword file [^\n]+"), "; keyword file FILE"},
      // Blanks the library leaves at the ends of its log lines.
      {std::regex(" +\n"), "\n"},
  };
  std::string steady = text;
  for (const auto& [pattern, replacement] : kLoose) steady = std::regex_replace(steady, pattern, replacement);
  return steady;
}

// A scratch directory that looks like the source tree to the examples.
std::string ScratchTree(const std::string& name) {
  namespace fs = std::filesystem;
  std::string dir = TestTempDir() + "/" + name;
  fs::create_directories(dir + "/build/release/tools/xfert2");
  fs::create_directory_symlink(std::string(QV_SOURCE_DIR) + "/data", dir + "/data");
  std::string built = fs::path(QV_XFERT2_PATH).parent_path().string();
  for (const char* file : {"xfert2", "t2.kw"})
    fs::create_symlink(built + "/" + file, dir + "/build/release/tools/xfert2/" + file);
  return dir;
}

void RunExamples(const std::string& pageName) {
  std::string page = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/" + pageName);
  ASSERT_NE(page, "") << pageName;
  std::vector<Example> examples = ExamplesOf(page);
  ASSERT_FALSE(examples.empty()) << pageName;
  std::string dir = ScratchTree(std::regex_replace(pageName, std::regex("[/.]"), "_"));
  std::string path = dir + "/build/release/tools/xfert2:" + std::string(std::getenv("PATH"));
  for (const Example& example : examples) {
    ChildOutput run = RunChild({"env", "PATH=" + path, "TERM=dumb", "TZ=UTC", "bash", "-c",
                                "{ " + example.command + "; } 2>&1"},
                               dir);
    EXPECT_EQ(Steady(run.out), Steady(example.output))
        << pageName << ":" << example.line << ": $ " << example.command;
  }
}

TEST(DocExamples, Readme) { RunExamples("README.md"); }
TEST(DocExamples, CliPage) { RunExamples("docs/cli.md"); }

}  // namespace
