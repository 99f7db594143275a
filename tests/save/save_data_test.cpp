/*
 * Drives the single in-memory save record through its life: created or loaded on first access,
 * changed, saved, reset, reloaded and dropped. A host object tells the record which folder to use
 * and receives its error lines and the paths of finished saves, which the fixture collects for
 * checking. The record is shared by the whole process, so each test must unload it and set a host
 * before touching it. Files are prepared before the first access, since that is when the load
 * happens. Results are compared with reference files byte for byte.
 */
#include "save/SaveData.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include "engine/base/EventLog.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "save/StringEncryptor.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using savetest::ReadFile;
using savetest::Vector;
using savetest::WriteFile;

// Gives each test an empty folder, a fresh record and a host that reports into log_ and saves_.
class SaveDataTest : public ::testing::Test {
 protected:
  // The texts come first, as Encrypted and the record both rely on them. Unloading drops whatever
  // an earlier test left, so that the next Instance() loads through the new host.
  void SetUp() override {
    savetest::UseVectorSecrets();
    SaveData::Unload();
    SaveData::SetHost(Host(dir_.Path()));
  }
  // The host's callbacks hold a pointer to this fixture and must be gone before it is destroyed.
  void TearDown() override {
    SaveData::Unload();
    SaveData::SetHost({});
  }

  // The folder is a parameter so that tests can point the record at a missing folder or at none,
  // with the same collectors.
  SaveDataHost Host(const fs::path& dir) {
    SaveDataHost h;
    h.dataDirectory = dir;
    h.logError = [this](std::string_view line) { log_.emplace_back(line); };
    h.saved = [this](const fs::path& p) { saves_.push_back(p); };
    return h;
  }

  fs::path File() const { return dir_.Path() / "SaveData"; }
  void PutFile(const std::string& content) { WriteFile(File(), content); }
  // Uses the run-time texts that SetUp pinned, so it may only be called once SetUp has run.
  static std::string Encrypted(const std::string& json) {
    return StringEncryptor::Encrypt(json).Value();
  }
  // As at the next start of the game.
  static SaveData& Restart() {
    // The next Instance() reads the file again, so only what was saved is still there.
    SaveData::Unload();
    return SaveData::Instance();
  }

  savetest::TempDir dir_;
  // Error lines and saved paths in order of arrival. Tests with several cases clear log_
  // themselves.
  std::vector<std::string> log_;
  std::vector<fs::path> saves_;
};

// The entries a new record starts with, and the ones it falls back to when a sample cannot be
// read.
const StringIntDictionary kSample{{"Key1", 50}, {"Key2", 150}, {"Key3", 550}};

TEST_F(SaveDataTest, ANewRecordSavedIsTheReferenceFile) {
  SaveData& d = SaveData::Instance();
  EXPECT_EQ(d.stageClear, std::vector<bool>(100, false));
  EXPECT_FALSE(d.clear);
  EXPECT_EQ(d.SampleDict, kSample);
  EXPECT_FALSE(fs::exists(File())) << "nothing is written before the first save";

  ASSERT_TRUE(d.Save());
  // Key and iv derive from fixed texts and nothing random goes in, so equal records give equal
  // files and whole files can be compared.
  EXPECT_EQ(ReadFile(File()), ReadFile(Vector("new-record.SaveData")));
  // One save is reported once, under its final name, and the temporary file is gone by then.
  EXPECT_EQ(saves_, std::vector<fs::path>{File()});
  EXPECT_FALSE(fs::exists(dir_.Path() / "SaveData.tmp"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SaveDataTest, LoadsTheReferenceFileWithThreeStagesCleared) {
  // Has to precede the first Instance(), which reads the file.
  fs::copy_file(Vector("three-cleared.SaveData"), File());
  SaveData& d = SaveData::Instance();
  std::vector<bool> expected(100, false);
  expected[0] = expected[1] = expected[2] = true;
  EXPECT_EQ(d.stageClear, expected);
  EXPECT_FALSE(d.clear);
  EXPECT_EQ(d.SampleDict, kSample);
  EXPECT_EQ(d.ToJson(), ReadFile(Vector("three-cleared.json")));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SaveDataTest, ARecordSavedAndLoadedAgainIsUnchangedAndSavesTheSameBytes) {
  SaveData& d = SaveData::Instance();
  // Index 99 is the last of the 100 flags, so a list cut short by one would show.
  d.stageClear[5] = d.stageClear[99] = true;
  d.clear = true;
  ASSERT_TRUE(d.Save());
  const std::string first = ReadFile(File());
  ASSERT_TRUE(d.Save());
  EXPECT_EQ(ReadFile(File()), first);
  // Copied out, because Restart unloads the record that d refers to.
  const std::vector<bool> flags = d.stageClear;

  SaveData& again = Restart();
  EXPECT_EQ(again.stageClear, flags);
  EXPECT_TRUE(again.clear);
  EXPECT_EQ(again.SampleDict, kSample);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(ReadFile(File()), first);
}

TEST_F(SaveDataTest, KeepsAStageListOfAnotherLength) {
  std::string json = ReadFile(Vector("new-record.json"));
  // Everything up to the first closing bracket, which is the opening brace and the whole stage
  // list. Replacing it leaves the other members as they were.
  const std::string flags = json.substr(0, json.find(']') + 1);
  json.replace(0, flags.size(), "{\"stageClear\":[true,false,true]");
  PutFile(Encrypted(json));
  EXPECT_EQ(SaveData::Instance().stageClear, (std::vector<bool>{true, false, true}));
  ASSERT_TRUE(SaveData::Instance().Save());
  // Equal to the edited text: the three flags are neither padded to 100 nor dropped when saving.
  EXPECT_EQ(StringEncryptor::Decrypt(ReadFile(File())).Value(), json);
}

TEST_F(SaveDataTest, MissingMembersKeepTheNewRecordsValues) {
  // The stage list is absent and the sample text empty. Both leave the new record's values in
  // place without counting as errors, while the member that is present is taken.
  PutFile(Encrypted(R"({"clear":true,"_sampleDictJson":""})"));
  SaveData& d = SaveData::Instance();
  EXPECT_EQ(d.stageClear, std::vector<bool>(100, false));
  EXPECT_TRUE(d.clear);
  EXPECT_EQ(d.SampleDict, kSample);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SaveDataTest, AnUnusableFileIsMovedAsideAndANewRecordStarts) {
  // Made with the stock key, so it decrypts; then the tree would overflow the stack.
  const std::string deep =
      "{\"stageClear\":" + std::string(200000, '[') + std::string(200000, ']') + ",\"clear\":true}";
  // Each content fails at a different step or check, and says is the part of the log line that
  // tells them apart. An empty file is valid Base64 for no bytes, so it gets as far as decrypting.
  // In the deep text the first bracket is byte 14 and lies on level 2, inside the object; the
  // 256th, at byte 14 + 255 = 269, would open level 257.
  struct Case {
    const char* name;
    std::string content;
    const char* says;
  } cases[] = {
      {"garbage", "this is not a save file", "decode failed"},
      {"an empty file", "", "decrypt failed"},
      {"another password",
       StringEncryptor::Encrypt("{}", {"another password", "mixeを常に9文字以下で"}).Value(),
       "decrypt failed: padding is wrong"},
      {"not JSON", Encrypted("{\"stageClear\":[tru"), "parse failed: not JSON"},
      {"a member of the wrong type", Encrypted(R"({"stageClear":[1,0]})"),
       "parse failed: stageClear[0]"},
      {"nested 200,000 deep", Encrypted(deep),
       "parse failed: arrays and objects are nested deeper than 256 levels (at byte 269)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData::Unload();
    // Frees the plain set-aside name; otherwise this case's file would be put under a numbered
    // one.
    fs::remove(dir_.Path() / "SaveData.corrupt");
    log_.clear();
    PutFile(c.content);

    SaveData& d = SaveData::Instance();
    EXPECT_EQ(d.stageClear, std::vector<bool>(100, false));
    EXPECT_FALSE(d.clear);
    // A single line carries both facts: why the file was refused and where it went.
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(c.says), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("SaveData.corrupt"), std::string::npos) << log_[0];
    EXPECT_FALSE(fs::exists(File()));
    // The file is moved with its bytes unchanged, so its content can still be examined or
    // recovered.
    EXPECT_EQ(ReadFile(dir_.Path() / "SaveData.corrupt"), c.content);

    // The new record is fully usable: saving it makes a normal file and leaves the one set aside
    // alone.
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(ReadFile(File()), ReadFile(Vector("new-record.SaveData")));
    EXPECT_EQ(ReadFile(dir_.Path() / "SaveData.corrupt"), c.content);
  }
}

// Opening a FIFO for reading waits for a writer; the game must not.
TEST_F(SaveDataTest, ASaveFileThatIsNotARegularFileIsSetAsideWithoutBeingRead) {
  // type is what must be found under the set-aside name, showing that the entry itself was moved
  // and not replaced by a regular file.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
  } cases[] = {
#ifndef __EMSCRIPTEN__  // the web build's in-memory file system has no FIFOs
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       fs::file_type::fifo},
#endif
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData::Unload();
    // remove_all, since what the case before left here may be a folder.
    fs::remove_all(dir_.Path() / "SaveData.corrupt");
    log_.clear();
    c.make(File());

    SaveData& d = SaveData::Instance();
    EXPECT_EQ(d.stageClear, std::vector<bool>(100, false));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("read failed: not a regular file"), std::string::npos) << log_[0];
    // Asks for the type without opening the entry, which for a FIFO could block.
    EXPECT_EQ(fs::symlink_status(dir_.Path() / "SaveData.corrupt").type(), c.type);
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(ReadFile(File()), ReadFile(Vector("new-record.SaveData")));
    // Clears the name for the next case, whose make needs it free.
    fs::remove(File());
  }
}

// The game never reads the sample entries; a sample it cannot read must not cost the player
// the stages cleared.
TEST_F(SaveDataTest, ASampleThatCannotBeReadKeepsTheProgress) {
  const std::string badStream = "AAEAAAD/////AQAAAAAAAAAM";  // cut short after its header
  struct Case {
    const char* name;
    std::string sample;  // the member's JSON value
    const char* says;    // in the one log line; none for null, which reads as an empty text
  } cases[] = {
      {"null", "null", nullptr},
      {"a broken stream", "\"" + badStream + "\"", "_sampleDictJson: "},
      {"not Base64", "\"#!\"", "_sampleDictJson: not Base64"},
      {"a number", "5", "_sampleDictJson is not a string"},
  };
  const std::string newSample = ReadFile(Vector("sample-dict.b64"));
  // Differs from the default entries, so the Reload below shows whether they were rebuilt or left
  // alone.
  const StringIntDictionary other{{"Other", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData::Unload();
    log_.clear();
    PutFile(Encrypted(R"({"stageClear":[true,false,true],"clear":true,"_sampleDictJson":)" +
                      c.sample + "}"));

    SaveData& d = SaveData::Instance();
    EXPECT_EQ(d.stageClear, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(d.clear);
    // The same result for two reasons: null leaves the new record's entries untouched, while the
    // other cases rebuild them.
    EXPECT_EQ(d.SampleDict, kSample);
    // The file counts as usable, so it stays where it is, unlike one whose stage list cannot be
    // read.
    EXPECT_FALSE(fs::exists(dir_.Path() / "SaveData.corrupt"));
    if (c.says) {
      // The problem is still reported, once, together with the word that the stages were kept.
      ASSERT_EQ(log_.size(), 1u);
      EXPECT_NE(log_[0].find(c.says), std::string::npos) << log_[0];
      EXPECT_NE(log_[0].find("the progress is kept"), std::string::npos) << log_[0];
    } else {
      EXPECT_TRUE(log_.empty()) << log_[0];
    }

    // Null leaves the entries as they are; anything else unreadable rebuilds them.
    d.SampleDict = other;
    // Reads the remembered text, with the same bad sample, over a record that now holds other
    // entries.
    d.Reload();
    EXPECT_EQ(d.SampleDict, c.says ? kSample : other);
    // The null case still holds the other entries here; putting the sample back lets one expected
    // text serve all cases.
    d.SampleDict = kSample;

    ASSERT_TRUE(d.Save());
    // The save replaces the unreadable sample with a readable one and carries the stage flags over
    // unchanged.
    EXPECT_EQ(
        StringEncryptor::Decrypt(ReadFile(File())).Value(),
        R"({"stageClear":[true,false,true],"clear":true,"_sampleDictJson":")" + newSample + "\"}");
  }
}

// The runtime that wrote existing files skipped one when reading, so a file may carry it.
TEST_F(SaveDataTest, AByteOrderMarkBeforeTheTextIsSkipped) {
  PutFile("\xEF\xBB\xBF" + ReadFile(Vector("three-cleared.SaveData")));
  SaveData& d = SaveData::Instance();
  // Flag 2 is the last one set in the vector and flag 3 the first one clear, so the content was
  // really read and not replaced by a new record.
  EXPECT_TRUE(d.stageClear[2]);
  EXPECT_FALSE(d.stageClear[3]);
  EXPECT_TRUE(log_.empty()) << log_[0];
  EXPECT_FALSE(fs::exists(dir_.Path() / "SaveData.corrupt"));
}

TEST_F(SaveDataTest, AnEarlierSetAsideFileIsNeverReplaced) {
  WriteFile(dir_.Path() / "SaveData.corrupt", "first");
  PutFile("second");
  // Called for its load alone, which sets the file aside.
  SaveData::Instance();
  EXPECT_EQ(ReadFile(dir_.Path() / "SaveData.corrupt"), "first");
  // The taken name is left alone and the file goes under the next one, numbered from 2.
  EXPECT_EQ(ReadFile(dir_.Path() / "SaveData.corrupt.2"), "second");
}

TEST_F(SaveDataTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
  fs::copy_file(Vector("three-cleared.SaveData"), File());
  SaveData& d = SaveData::Instance();
  // Makes the record differ from the file, so a save that went through would be noticed.
  d.stageClear[3] = true;
  // The temporary file cannot be created where a folder stands.
  fs::create_directory(dir_.Path() / "SaveData.tmp");
  EXPECT_FALSE(d.Save());
  // The new text goes to the temporary file first, so a failure there never touches the save
  // itself.
  EXPECT_EQ(ReadFile(File()), ReadFile(Vector("three-cleared.SaveData")));
  // The saved callback is for completed saves only.
  EXPECT_TRUE(saves_.empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("write failed"), std::string::npos) << log_[0];
  EXPECT_TRUE(d.stageClear[3]) << "the record in memory is kept";
}

TEST_F(SaveDataTest, MakesItsFolderOnTheFirstSave) {
  const fs::path folder = dir_.Path() / "not" / "yet";
  // Replaces the host from SetUp before the first Instance(), so loading and saving both use the
  // folder that does not exist yet. Its absence is no error when loading.
  SaveData::SetHost(Host(folder));
  ASSERT_TRUE(SaveData::Instance().Save());
  EXPECT_EQ(ReadFile(folder / "SaveData"), ReadFile(Vector("new-record.SaveData")));
}

TEST_F(SaveDataTest, WithoutADataDirectoryNothingIsReadOrWritten) {
  // An empty path stands for having no data directory. The record still works in memory.
  SaveData::SetHost(Host({}));
  SaveData& d = SaveData::Instance();
  EXPECT_EQ(d.stageClear.size(), 100u);
  EXPECT_FALSE(d.Save());
  // One line for loading and saving together, so the missing directory is not reported twice.
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_TRUE(saves_.empty());
}

TEST_F(SaveDataTest, DeleteResetsTheRecordButNotTheFile) {
  fs::copy_file(Vector("three-cleared.SaveData"), File());
  SaveData& d = SaveData::Instance();
  // Only memory is reset. To make the reset last, a Save() has to follow.
  d.Delete();
  EXPECT_EQ(d.stageClear, std::vector<bool>(100, false));
  EXPECT_EQ(ReadFile(File()), ReadFile(Vector("three-cleared.SaveData")));
  EXPECT_TRUE(Restart().stageClear[2]) << "the old progress comes back at the next start";
}

TEST_F(SaveDataTest, ReloadTakesTheRememberedTextNotTheFile) {
  fs::copy_file(Vector("three-cleared.SaveData"), File());
  SaveData& d = SaveData::Instance();
  d.stageClear[7] = true;
  d.clear = true;
  // With the file gone, the flags below can only come from the text remembered since the load.
  fs::remove(File());
  d.Reload();
  // Changes that were never saved are lost, while flag 2 from the loaded text stays.
  EXPECT_FALSE(d.stageClear[7]);
  EXPECT_FALSE(d.clear);
  EXPECT_TRUE(d.stageClear[2]);
}

TEST_F(SaveDataTest, TakesItsFolderAndErrorLogFromThePlatform) {
  HeadlessPlatform platform(dir_.Path());
  SaveData::SetHost(SaveDataHost::FromPlatform(platform));
  PutFile("garbage");
  SaveData::Instance();
  // The refused file is reported through the platform's own error list; the fixture's log_ plays
  // no part with this host.
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_TRUE(fs::exists(dir_.Path() / "SaveData.corrupt"));
}

// A device whose files live in memory until copied out (a browser page) hears of each save
// through the platform, as well as the event log's "save".
TEST_F(SaveDataTest, TheHostFromAPlatformTellsItOfEachFileSaved) {
  // A headless platform that also notes the path of each file it is told about.
  class Recording : public HeadlessPlatform {
   public:
    using HeadlessPlatform::HeadlessPlatform;
    void PersistentDataWritten(const fs::path& file) override { written.push_back(file); }
    std::vector<fs::path> written;
  };
  Recording platform(dir_.Path());
  EventLog events;
  std::vector<std::string> lines;
  events.SetSink([&](std::string_view line) { lines.emplace_back(line); });
  // Both ways of making a host must tell the platform; only the one given an event log also writes
  // a line there.
  for (const bool withLog : {false, true}) {
    platform.written.clear();
    lines.clear();
    // Same order as in SetUp: the old record goes before its host is replaced, so the next one
    // starts under the new host.
    SaveData::Unload();
    SaveData::SetHost(withLog ? SaveDataHost::FromPlatform(platform, events)
                              : SaveDataHost::FromPlatform(platform));
    ASSERT_TRUE(SaveData::Instance().Save());
    EXPECT_EQ(platform.written, std::vector<fs::path>{File()}) << "with the log: " << withLog;
    // The second pass loads the file the first one saved, so its one line stems from the save and
    // not from a load error.
    EXPECT_EQ(lines.size(), withLog ? 1u : 0u);
  }
}

}  // namespace
}  // namespace hk
