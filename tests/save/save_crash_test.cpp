// A process killed while it saves leaves the old record or the new one, never a torn file,
// and what it leaves behind stops neither the next load nor the next save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "save/SaveData.hpp"
#include "save/SaveFile.hpp"
#include "save/StringEncryptor.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

SaveDataHost HostIn(const fs::path& dir, std::vector<std::string>* log) {
  SaveDataHost h;
  h.dataDirectory = dir;
  h.logError = [log](std::string_view line) {
    if (log) log->emplace_back(line);
  };
  return h;
}

// Two records that differ in every field the game writes.
void MakeRecord(SaveData& r, int which) {
  r.stageClear.assign(100, false);
  for (int i = 0; i < (which == 0 ? 1 : 37); ++i) r.stageClear[static_cast<size_t>(i)] = true;
  r.clear = which == 1;
  r.SampleDict = which == 0 ? StringIntDictionary{{"Key1", 50}, {"Key2", 150}, {"Key3", 550}}
                            : StringIntDictionary{{"Key1", 1}, {"Longer key", 123456}};
}

std::string RecordJson(int which) {
  SaveData r;
  MakeRecord(r, which);
  return r.ToJson();
}

// Saves record 0, 1, 0, 1, ... for ever, one byte down the pipe after each completed save.
[[noreturn]] void SaveForEver(const fs::path& dir, int fd) {
  SaveData::Unload();
  SaveData::SetHost(HostIn(dir, nullptr));
  for (int i = 0;; ++i) {
    MakeRecord(SaveData::Instance(), i % 2);
    const char done = SaveData::Instance().Save() ? '+' : '!';
    if (::write(fd, &done, 1) != 1 || done == '!') ::_exit(3);
  }
}

std::uint64_t Mix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The timing only decides where each kill lands; the verdict reads the file left behind.
TEST(SaveCrash, AKillDuringSavesLeavesTheOldOrTheNewRecordAndTheNextLoadAndSaveWork) {
  savetest::UseVectorSecrets();
  savetest::TempDir dir;
  const fs::path file = dir.Path() / "SaveData";
  const std::string records[2] = {RecordJson(0), RecordJson(1)};
  std::uint64_t seed = 20261224;
  int leftovers = 0;
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int saves = static_cast<int>(Mix(seed) % 6);
    const auto delayUs = static_cast<useconds_t>(Mix(seed) % 1500);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(p[0]);
      SaveForEver(dir.Path(), p[1]);
    }
    ::close(p[1]);
    int completed = 0;
    for (char c; completed < saves && ::read(p[0], &c, 1) == 1; ++completed)
      ASSERT_EQ(c, '+') << "a save in the child failed";
    ASSERT_EQ(completed, saves) << "the child ended before its saves";
    ::usleep(delayUs);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(p[0]);
    // Had it ended on its own, the kill would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::error_code ec;
    if (fs::exists(dir.Path() / "SaveData.tmp", ec)) ++leftovers;
    if (!fs::exists(file, ec)) {
      // Killed before its first save ever finished: nothing is there yet, which is fine.
      ASSERT_EQ(saves, 0);
      continue;
    }
    const std::string text = savetest::ReadFile(file);
    const auto json = StringEncryptor::Decrypt(text);
    ASSERT_TRUE(json.Ok()) << json.Error().what;
    EXPECT_TRUE(json.Value() == records[0] || json.Value() == records[1]) << json.Value();

    // The game's own load takes it as it is, and a save over what the kill left works.
    std::vector<std::string> log;
    SaveData::Unload();
    SaveData::SetHost(HostIn(dir.Path(), &log));
    const std::string loaded = SaveData::Instance().ToJson();
    EXPECT_TRUE(loaded == records[0] || loaded == records[1]) << loaded;
    EXPECT_TRUE(SaveData::Instance().Save());
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_FALSE(fs::exists(dir.Path() / "SaveData.corrupt", ec));
    SaveData::Unload();
    SaveData::SetHost({});
  }
  RecordProperty("leftover_temp_files", leftovers);
}

// A temporary file from a write that never finished, whatever it holds, is not the record.
TEST(SaveCrash, ALeftoverTemporaryFileIsNeitherReadNorInTheWay) {
  savetest::UseVectorSecrets();
  savetest::TempDir dir;
  std::vector<std::string> log;
  SaveData::Unload();
  SaveData::SetHost(HostIn(dir.Path(), &log));
  MakeRecord(SaveData::Instance(), 1);
  ASSERT_TRUE(SaveData::Instance().Save());
  const std::string saved = savetest::ReadFile(dir.Path() / "SaveData");
  // A write cut short, longer than any record: a save that wrote over it without emptying it
  // first would leave its tail behind.
  const std::string other = StringEncryptor::Encrypt(RecordJson(1)).Value();
  savetest::WriteFile(dir.Path() / "SaveData.tmp", other + other);
  SaveData::Unload();
  EXPECT_EQ(SaveData::Instance().ToJson(), RecordJson(1));
  MakeRecord(SaveData::Instance(), 0);
  ASSERT_TRUE(SaveData::Instance().Save());
  EXPECT_EQ(StringEncryptor::Decrypt(savetest::ReadFile(dir.Path() / "SaveData")).Value(),
            RecordJson(0));
  EXPECT_NE(savetest::ReadFile(dir.Path() / "SaveData"), saved);
  EXPECT_TRUE(log.empty());
  SaveData::Unload();
  SaveData::SetHost({});
}

}  // namespace
}  // namespace hk
