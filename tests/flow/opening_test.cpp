// The opening on the bundled title screen, timed frame by frame: its pause at start-up and
// after the completion, none on a return to the title, a skip in the pause and in a picture,
// and the completed game's title picture at its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "save/SaveData.hpp"
#include "tests/flow/FlowRun.hpp"

namespace hk::flowtest {
namespace {

constexpr double kDt = 0.025;  // the runner's default frame time

// What the opening shows and hides.
bool OfTheOpening(const std::string& obj) {
  for (const char* name :
       {"Opening1", "Opening2", "Opening3", "TitlePicture", "ClearTitlePicture", "SkipButton"})
    if (obj == name) return true;
  return false;
}

// "+4.500 Opening1 on": seconds after the anchor frame, the object, shown or hidden.
std::string Shown(double after, const std::string& obj, bool on) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "+%.3f ", after);
  return buf + obj + (on ? " on" : " off");
}

struct Step {
  double after;
  const char* obj;
  bool on;
};

struct Case {
  const char* name;
  std::string script;
  bool completed;  // the save says the game was completed
  // The frame the times count from: the first record of this object shown (on) or hidden;
  // none: frame 2, the opening's start step (the game manager shows its panel in frame 1's
  // start steps, too late for that frame's).
  const char* anchorObj;
  bool anchorOn;
  std::vector<Step> shown;  // every change of the opening from the anchor frame on
};

class OpeningTest : public DataDirTest {
 protected:
  void SaveCompleted() {
    SaveData::Unload();
    SaveData::SetHost({data_, [](std::string_view line) { ADD_FAILURE() << line; }, nullptr});
    SaveData& save = SaveData::Instance();
    save.clear = true;
    EXPECT_TRUE(save.Save());
    SaveData::Unload();
    SaveData::SetHost({});
  }

  std::vector<std::string> Opening(const Case& c) {
    if (c.completed) SaveCompleted();
    long long anchor = c.anchorObj ? -1 : 2;
    std::vector<std::string> shown;
    for (const std::string& line : RunBundled(data_, c.script, std::string(c.name) + ".script")) {
      const auto record = nlohmann::json::parse(line);
      if (record.value("ev", "") != "active") continue;
      const std::string obj = record.value("obj", "");
      const bool on = record.value("on", false);
      const long long frame = record.value("frame", 0LL);
      if (anchor < 0 && obj == c.anchorObj && on == c.anchorOn) anchor = frame;
      if (anchor >= 0 && frame >= anchor && OfTheOpening(obj))
        shown.push_back(Shown(static_cast<double>(frame - anchor) * kDt, obj, on));
    }
    EXPECT_GE(anchor, 0) << "no " << c.anchorObj << (c.anchorOn ? " on" : " off");
    return shown;
  }
};

TEST_F(OpeningTest, PicturesTitleAndSkipComeAtTheirTimes) {
  // Paused 4.5 s, then the three pictures for 8, 5 and 4 s, then the title picture.
  const std::vector<Step> withPause = {
      {4.5, "Opening1", true},      {12.5, "Opening1", false},   {12.5, "Opening2", true},
      {17.5, "Opening2", false},    {17.5, "Opening3", true},    {21.5, "Opening3", false},
      {21.5, "TitlePicture", true}, {21.5, "SkipButton", false},
  };
  std::vector<Step> completed = withPause;
  completed.push_back({21.5, "TitlePicture", false});
  completed.push_back({21.5, "ClearTitlePicture", true});

  const Case cases[] = {
      {"start-up", "wait 23\n", false, nullptr, false, withPause},
      {"start-up, completed", "wait 23\n", true, nullptr, false, completed},
      // A tap clicks in its release frame, the one after its wait; the opening starts a frame
      // late too, so a skip lands at its script time.
      {"skip in the pause",
       "wait 1\ntapobj SkipButton\nwait 23\n",
       false,
       nullptr,
       false,
       {{1.0, "TitlePicture", true}, {1.0, "SkipButton", false}}},
      {"skip in the second picture, completed",
       "wait 14\ntapobj SkipButton\nwait 10\n",
       true,
       nullptr,
       false,
       {{4.5, "Opening1", true},
        {12.5, "Opening1", false},
        {12.5, "Opening2", true},
        {14, "Opening2", false},
        {14, "TitlePicture", true},
        {14, "TitlePicture", false},
        {14, "ClearTitlePicture", true},
        {14, "SkipButton", false}}},
      // Leaving the title ends the opening; coming back starts it again without the pause.
      {"back from the stage select",
       "wait 1\ntapobj StartButton\nwait 0.5\ntapobj BackButton\nwait 18\n",
       false,
       "SelectPanel",
       false,
       {{0, "Opening1", true},
        {8, "Opening1", false},
        {8, "Opening2", true},
        {13, "Opening2", false},
        {13, "Opening3", true},
        {17, "Opening3", false},
        {17, "TitlePicture", true},
        {17, "SkipButton", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> want;
    for (const Step& s : c.shown) want.push_back(Shown(s.after, s.obj, s.on));
    EXPECT_EQ(Opening(c), want);
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
}

// After the completion the title comes back with the opening from its start, pause included,
// and it ends on the completed game's title picture.
TEST_F(OpeningTest, AfterTheCompletionItStartsOverWithThePauseAndEndsOnTheCompletedTitle) {
  const Case c = {"after the completion",
                  FlowScript("first-play.script") + "\nwait 23\n",
                  false,
                  "Completion",
                  false,
                  {{0, "SkipButton", true},
                   {0, "TitlePicture", false},
                   {4.5, "Opening1", true},
                   {12.5, "Opening1", false},
                   {12.5, "Opening2", true},
                   {17.5, "Opening2", false},
                   {17.5, "Opening3", true},
                   {21.5, "Opening3", false},
                   {21.5, "TitlePicture", true},
                   {21.5, "SkipButton", false},
                   {21.5, "TitlePicture", false},
                   {21.5, "ClearTitlePicture", true}}};
  std::vector<std::string> want;
  for (const Step& s : c.shown) want.push_back(Shown(s.after, s.obj, s.on));
  EXPECT_EQ(Opening(c), want);
}

}  // namespace
}  // namespace hk::flowtest
