// The bundled game's tap effect: each tap takes a ring from the "TapEffectUI" pool, and eleven
// quick taps, faster than the rings fade, grow it by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

using flowtest::DataDirTest;

class TapEffectFlow : public DataDirTest {};

TEST_F(TapEffectFlow, ElevenQuickTapsGrowThePoolOnce) {
  std::string script =
      "wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\ntapobj StageButton1\n"
      "wait 2.5\n";
  for (int i = 0; i < 11; ++i)
    script.append("tap ").append(std::to_string(300 + 20 * i)).append(" 700\n");
  // Once the rings have faded, more taps reuse them.
  script.append("wait 1\n");
  for (int i = 0; i < 11; ++i) script.append("tap 540 700\n");
  std::vector<std::string> pool;
  for (const std::string& line : flowtest::RunBundled(data_, script, "taps.script"))
    if (line.find("\"ev\":\"pool\"") != std::string::npos)
      pool.push_back(line.substr(line.find("\"ev\"")));
  EXPECT_EQ(pool, std::vector<std::string>{R"("ev":"pool","obj":"TapEffectUI","count":11})"});
}

}  // namespace
}  // namespace hk
