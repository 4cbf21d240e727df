// The two programs' --version and --help: the version is the build's one
// (the project's in CMakeLists.txt), and --help, which the manual pages are
// made from, describes every option it names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

std::string project_version() {
  std::ifstream f(std::string(CL_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << f.rdbuf();
  std::smatch m;
  const std::string s = text.str();
  if (!std::regex_search(s, m, std::regex(R"(project\(chromalane VERSION ([0-9.]+))"))) return "";
  return m[1];
}

// Every "--word" the text names.
std::set<std::string> options_named(const std::string& text) {
  std::set<std::string> out;
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// The options that have a line of their own, "  --word ..." or "  -h, --word ...".
std::set<std::string> options_described(const std::string& text) {
  std::set<std::string> out;
  const std::regex line(R"((^|\n)  (-[a-z], )?(--[a-z][a-z-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    out.insert((*it)[3].str());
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
