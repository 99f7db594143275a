// Save files an attacker or a broken disk could leave behind, met by the game on the bundled
// content and by `hitokoma save`: each is refused or used, never a crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Commands.hpp"
#include "app/Runner.hpp"
#include "save/StringEncryptor.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using savetest::ReadFile;
using savetest::Vector;
using savetest::WriteFile;

// Passes the vectors' texts explicitly, so the result does not depend on the environment. Value()
// presupposes that the encryption worked.
std::string Encrypted(const std::string& json) {
  return StringEncryptor::Encrypt(json, savetest::VectorSecrets()).Value();
}

// Decrypts with the stock key, and its tree would be far deeper than any stack.
std::string DeepSave() {
  return Encrypted("{\"stageClear\":" + std::string(200000, '[') + std::string(200000, ']') +
                   ",\"clear\":true}");
}

// One kind of bad save: make puts it at the path it is given, where nothing may stand yet. The
// name labels failures and also serves as a folder name, so it must be valid as one.
struct Hostile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// The order counts: SaveShowRefusesTheFileWithTheStepThatFailed pairs its messages with these by
// index and treats index 0 as the file that still decrypts.
const Hostile kHostile[] = {
    {"nested 200,000 deep", [](const fs::path& p) { WriteFile(p, DeepSave()); }},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
};

class HostileSaveTest : public ::testing::Test {
 protected:
  // Neither RunGame nor SaveCommand is handed the texts here, so the environment has to hold the
  // ones Encrypted uses.
  void SetUp() override { savetest::UseVectorSecrets(); }

  // hitokoma save ARGS..., with what it printed.
  static int Save(std::vector<std::string> args, std::string* out, std::string* err) {
    // The two fixed words fill indexes 0 and 1, so args start at index 2, the number passed to
    // SaveCommand. The pointers lead into args, which is taken by value and lives until the
    // return.
    std::vector<char*> argv = {const_cast<char*>("hitokoma"), const_cast<char*>("save")};
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = app::SaveCommand(static_cast<int>(argv.size()), argv.data(), 2);
    *out = ::testing::internal::GetCapturedStdout();
    *err = ::testing::internal::GetCapturedStderr();
    return code;
  }

  savetest::TempDir dir_;
};

TEST_F(HostileSaveTest, TheGameSetsTheFileAsideAndReachesTheStageSelect) {
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(h.name);
    // Each case has its own data folder, so the first free set-aside name is SaveData.corrupt
    // every time.
    const fs::path data = dir_.Path() / h.name;
    fs::create_directories(data);
    h.make(data / "SaveData");
    app::RunOptions o;
    o.content = HK_SOURCE_DIR "/content";
    o.dataDir = data;
    // Taps through the skip and start buttons, with waits between them; the run must get this far
    // although loading the save failed.
    o.script = "wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\n";
    o.scriptName = "to-select.script";
    std::vector<std::string> logs;
    bool select = false;
    // The event lines are the only view into the run: log events are collected, and the select
    // panel being switched on marks the goal.
    const app::RunResult r = app::RunGame(o, [&](std::string_view line) {
      if (line.find("\"ev\":\"log\"") != std::string_view::npos) logs.emplace_back(line);
      if (line.find(R"("obj":"SelectPanel","on":true)") != std::string_view::npos) select = true;
    });
    EXPECT_EQ(r.exitCode, 0) << r.error;
    EXPECT_TRUE(select);
    // Exactly one log line: the failure is reported once, and the run logs nothing else.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot use"), std::string::npos) << logs[0];
    // symlink_status asks about the entry itself, so a FIFO is found without being opened.
    EXPECT_TRUE(fs::exists(fs::symlink_status(data / "SaveData.corrupt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "SaveData")));
  }
}

TEST_F(HostileSaveTest, SaveShowRefusesTheFileWithTheStepThatFailed) {
  // Indexed like kHostile: the text expected behind the file's path in the error output.
  const char* says[] = {"parse failed: arrays and objects are nested deeper than 256 levels",
                        "read failed: not a regular file"};
  for (std::size_t i = 0; i < std::size(kHostile); ++i) {
    SCOPED_TRACE(kHostile[i].name);
    const fs::path file = dir_.Path() / ("hostile" + std::to_string(i));
    kHostile[i].make(file);
    for (const char* command : {"show", "decrypt"}) {
      std::string out, err;
      const int code = Save({command, file.string()}, &out, &err);
      // decrypt stops before the JSON is read: only a file it cannot read fails it.
      if (std::string(command) == "decrypt" && i == 0) {
        // Index 0 is sound cipher text around deeply nested JSON, so decrypt succeeds on it while
        // show, which parses, must fail.
        EXPECT_EQ(code, 0) << err;
        continue;
      }
      // A refusal means exit code 1, nothing at all on standard output, and an error that starts
      // from the path and names the step.
      EXPECT_EQ(code, 1) << command;
      EXPECT_TRUE(out.empty());
      EXPECT_NE(err.find(file.string() + ": " + says[i]), std::string::npos) << err;
    }
  }
}

TEST_F(HostileSaveTest, SaveShowReadsAByteOrderMarkAndABrokenSample) {
  const fs::path bom = dir_.Path() / "bom";
  WriteFile(bom, "\xEF\xBB\xBF" + ReadFile(Vector("three-cleared.SaveData")));
  const fs::path sample = dir_.Path() / "sample";
  WriteFile(sample, Encrypted(R"({"stageClear":[true,true],"clear":true,"_sampleDictJson":"#"})"));
  std::string out, err;
  ASSERT_EQ(Save({"show", bom.string()}, &out, &err), 0) << err;
  // The vector has flags 0, 1 and 2 set out of 100, and the mark in front of it changes neither
  // the result nor the error output.
  EXPECT_NE(out.find("cleared: 3 of 100 (stages 0-2)\n"), std::string::npos) << out;
  EXPECT_TRUE(err.empty()) << err;

  ASSERT_EQ(Save({"show", sample.string()}, &out, &err), 0) << err;
  // A sample text of "#" is not Base64, yet the command succeeds: both flags of the two-entry list
  // are shown, the default entries stand in for the sample, and the reason goes to standard error
  // only.
  EXPECT_NE(out.find("cleared: 2 of 2 (stages 0-1)\ncompleted: yes\n"
                     "sample: {\"Key1\":50,\"Key2\":150,\"Key3\":550}\n"),
            std::string::npos)
      << out;
  EXPECT_NE(err.find(sample.string() + ": parse failed: _sampleDictJson: not Base64"),
            std::string::npos)
      << err;
}

}  // namespace
}  // namespace hk
