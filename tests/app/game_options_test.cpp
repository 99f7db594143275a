// The device language of `run` and `play`: any language tag, nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameOptions.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"

namespace hk::app {
namespace {

// Passes each tag through the parsing of a whole command line: a good one must land unchanged in
// the run options, a bad one must leave an error saying why.
TEST(GameOptions, TheLanguageIsAnyLanguageTag) {
  struct Case {
    std::string lang;
    bool ok;
  };
  // Digits pass in a later part (de-1996) but not at the start (1a), no part may be empty, and
  // nine letters are one more than a part may have.
  const Case cases[] = {{"ja", true},        {"en", true},      {"fr", true},  {"pt-BR", true},
                        {"zh_Hant", true},   {"de-1996", true}, {"", false},   {"fr!", false},
                        {"en-", false},      {"-en", false},    {"1a", false}, {"en--GB", false},
                        {"abcdefghi", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    std::vector<std::string> args = {"hitokoma", "run", "--lang", c.lang};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Options opts(static_cast<int>(argv.size()), argv.data(), 2);
    RunOptions run;
    TakeGameOptions(opts, &run);
    EXPECT_EQ(opts.Errors().empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(run.lang, c.lang);
    } else {
      // Stops the test when there is no error, since the next check reads element 0.
      ASSERT_FALSE(opts.Errors().empty());
      EXPECT_NE(opts.Errors()[0].find("is not a language tag"), std::string::npos)
          << opts.Errors()[0];
    }
  }
}

}  // namespace
}  // namespace hk::app
