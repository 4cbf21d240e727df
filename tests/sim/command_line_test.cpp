// The two programs' --version and --help: the version is the build's one
// (the project's in CMakeLists.txt), and --help, which the manual pages are
// made from, describes every option it names.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "runner/options.hpp"
#include "support/run_sim.hpp"

namespace {

struct Program {
  const char* name;
  const char* path;
};

const Program kPrograms[] = {{"chromalane", CL_GAME}, {"chromalane-sim", CL_SIM}};

// (Read by hand rather than with <regex>: GCC 12's regex, inlined under the
// sanitizers at -O1, trips its own maybe-uninitialized warning.)
bool option_char(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// The "--word" at text[at], or "" if none starts there.
std::string option_at(const std::string& text, std::size_t at) {
  if (text.compare(at, 2, "--") != 0 || at + 2 >= text.size() || text[at + 2] < 'a' || text[at + 2] > 'z') return "";
  std::size_t end = at + 3;
  while (end < text.size() && option_char(text[end])) ++end;
  return text.substr(at, end - at);
}

std::string project_version() {
  std::ifstream f(std::string(CL_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << f.rdbuf();
  const std::string s = text.str();
  const std::string head = "project(chromalane VERSION ";
  const std::size_t at = s.find(head);
  if (at == std::string::npos) return "";
  const std::size_t from = at + head.size();
  std::size_t end = from;
  while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.')) ++end;
  return s.substr(from, end - from);
}

// Every "--word" the text names.
std::set<std::string> options_named(const std::string& text) {
  std::set<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::string o = option_at(text, at);
    if (o.empty()) {
      ++at;
    } else {
      out.insert(o);
      at += o.size();
    }
  }
  return out;
}

// The options that have a line of their own, "  --word ..." or "  -h, --word ...".
std::set<std::string> options_described(const std::string& text) {
  std::set<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 2, "  ") != 0) continue;
    std::size_t at = 2;
    if (line.size() >= 6 && line[2] == '-' && line[3] >= 'a' && line[3] <= 'z' && line.compare(4, 2, ", ") == 0) at = 6;
    const std::string o = option_at(line, at);
    if (!o.empty()) out.insert(o);
  }
  return out;
}

TEST(CommandLine, VersionIsTheProjectsOnBothPrograms) {
  const std::string version = project_version();
  ASSERT_FALSE(version.empty()) << "no project(chromalane VERSION ...) in CMakeLists.txt";
  for (const Program& p : kPrograms) {
    const cl::test::SimRun r = cl::test::sim({"--version"}, 30, p.path);
    EXPECT_EQ(r.status, 0) << p.name << ": " << r.out;
    EXPECT_EQ(r.out, std::string(p.name) + " " + version + "\n") << p.name;
  }
}

TEST(CommandLine, HelpDescribesEveryOptionItNames) {
  for (const Program& p : kPrograms) {
    const cl::test::SimRun r = cl::test::sim({"--help"}, 30, p.path);
    ASSERT_EQ(r.status, 0) << p.name << ": " << r.out;
    const std::set<std::string> named = options_named(r.out), described = options_described(r.out);
    EXPECT_TRUE(named.count("--version")) << p.name << ":\n" << r.out;
    for (const std::string& o : named) EXPECT_TRUE(described.count(o)) << p.name << ": " << o << " has no line of its own";
  }
}

TEST(CommandLine, TheRunnerKnowsEveryOptionItsHelpDescribes) {
  const std::set<std::string> described = options_described(cl::kRunUsage);
  for (const char* o : {"--frames", "--input", "--wav", "--version"}) EXPECT_TRUE(described.count(o)) << o;
  for (const std::string& o : described) {
    cl::RunOptions opts;
    std::string error;
    cl::parse_run_options({o, "1"}, opts, error);
    EXPECT_EQ(error.find("unknown argument '" + o + "'"), std::string::npos) << o << ": " << error;
  }
}

TEST(CommandLine, AnUnknownOptionIsRefusedByBothPrograms) {
  for (const Program& p : kPrograms) {
    const cl::test::SimRun r = cl::test::sim({"--frobnicate"}, 30, p.path);
    EXPECT_EQ(r.status, 2) << p.name << ": " << r.out;
    EXPECT_NE(r.out.find("--frobnicate"), std::string::npos) << p.name << ": " << r.out;
  }
}

}  // namespace
