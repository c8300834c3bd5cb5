// The test programs start without the variables of the environment that the
// product reads (tests/support/ProductEnvironment.h): a variable the product
// comes to read that the list misses would let a caller's value reach the
// tests and the halvex runs they start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/ProductEnvironment.h"

namespace {

namespace fs = std::filesystem;

// What the product's sources read with getenv: each variable's name and a
// file that reads it. A name given through a constant is that constant's text
// in the same file.
std::map<std::string, std::string> VariablesTheProductReads() {
  const std::set<std::string> notProduct = {"tests", "bench", "examples", "docs", ".git"};
  const std::regex call(R"re(\bgetenv\(\s*(?:"([^"]+)"|(\w+))\s*\))re");
  std::map<std::string, std::string> variables;
  for (const fs::directory_entry& top : fs::directory_iterator(TARNWELL_SOURCE_DIR)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || notProduct.count(name) != 0 || fs::exists(top.path() / "CMakeCache.txt")) continue;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(top.path())) {
      const std::string extension = file.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::stringstream text;
      text << std::ifstream(file.path()).rdbuf();
      const std::string source = text.str();
      if (source.find("getenv") == std::string::npos) continue;
      for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
        std::smatch constant;
        std::string variable = (*it)[1].str();
        if ((*it)[2].matched &&
            std::regex_search(source, constant, std::regex((*it)[2].str() + R"re(\s*=\s*"([^"]+)")re")))
          variable = constant[1].str();
        variables[variable.empty() ? "(a name not found: " + (*it)[0].str() + ")" : variable] = file.path().string();
      }
    }
  }
  return variables;
}

TEST(CallerEnvironment, EveryVariableTheProductReadsIsClearedOrSetForTheTests) {
  // The user's own, which the tests keep; HALVEX_HOME, which they set.
  const std::set<std::string> kept = {"HOME", "TMPDIR", "HALVEX_HOME"};
  const std::set<std::string> cleared(std::begin(testsupport::kProductVariables),
                                      std::end(testsupport::kProductVariables));
  const std::map<std::string, std::string> read = VariablesTheProductReads();
  for (const auto& [variable, file] : read)
    EXPECT_TRUE(cleared.count(variable) != 0 || kept.count(variable) != 0) << variable << ", read in " << file;
  for (const std::string& variable : cleared) EXPECT_EQ(read.count(variable), 1u) << variable << " is read nowhere";
  for (const std::string& variable : cleared) EXPECT_EQ(::getenv(variable.c_str()), nullptr) << variable;
}

}  // namespace
