#pragma once
// The player's progress: one cleared flag per stage and one game-completed flag. One record
// per run, outside every scene, reached through Instance: loaded from the save file on first
// access, written back whole, encrypted, on each Save. The file holds the Base64 text of the
// encrypted compact JSON {"stageClear":[...],"clear":...,"_sampleDictJson":"..."}.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveError.hpp"
#include "save/StringIntDictionary.hpp"

namespace hk {

class Platform;
class EventLog;
struct ParsedSaveData;

// What the record needs from the device; the start-up code hands it over once.
struct SaveDataHost {
  // Where "SaveData" lives. Empty: nothing is read and Save writes nothing.
  std::filesystem::path dataDirectory;
  // One line per problem (an unusable file, a failed save). Empty: standard error.
  std::function<void(std::string_view line)> logError;
  // After each written save, with the file's path.
  std::function<void(const std::filesystem::path& file)> saved;

  // The platform's persistent data directory, problems to its error log.
  static SaveDataHost FromPlatform(Platform& platform);
  // The same, with problems also in the event log and each save logged as
  // {"ev":"save","file":...}, the file named relative to the data directory so that logs do
  // not depend on where it is.
  static SaveDataHost FromPlatform(Platform& platform, EventLog& events);
};

class SaveData {
 public:
  // A new record: 100 stages not cleared, not completed, the three sample entries.
  SaveData();

  // Never fails: a missing file gives a new record; an unusable one is logged, moved aside
  // as "SaveData.corrupt" and gives a new record too.
  static SaveData& Instance();

  // Writes the record to the file now. False, with one log line, when it could not; the
  // record in memory stays as it is.
  bool Save();
  // Overwrites the fields from the remembered JSON text; members it lacks are kept.
  void Reload();
  // A new record's values, from memory only: the file is not touched.
  void Delete();

  // The hooks around the JSON conversion: the sample dictionary travels as _sampleDictJson.
  void OnBeforeSerialize();
  // Fails when _sampleDictJson is not a dictionary's stream; SampleDict is then a new
  // record's. An empty _sampleDictJson leaves SampleDict as it is.
  Status OnAfterDeserialize();

  // The compact JSON text of this record (runs OnBeforeSerialize).
  std::string ToJson();
  // A new record overwritten by the members the text has (then OnAfterDeserialize). Fails
  // at SaveStep::Parse on anything but a JSON object, nested no deeper than the JSON reader
  // allows, whose stageClear and clear have their types. The sample member never fails it:
  // null reads as an empty text, and one that cannot be read gives a new record's sample
  // entries, and the result says why.
  static Result<ParsedSaveData> FromJson(std::string_view json);

  static void SetHost(SaveDataHost host);
  // Back to the state at process start: no live record, no remembered text. For tests and
  // tools; references from Instance() die with the record.
  static void Unload();

  std::vector<bool> stageClear;
  bool clear;

 private:
  std::string _sampleDictJson;

 public:
  StringIntDictionary SampleDict;

 private:
  // As FromJson, into this record; on success, why the sample entries are a new record's
  // (none when they are the text's).
  Result<std::optional<Error>> OverwriteFromJson(std::string_view json);

  static void Load();
  static std::string GetJson();
  static std::filesystem::path GetSaveFilePath();
  // The remembered text when the file cannot be used: logged, moved aside, a new record.
  static std::string SetAside(const std::filesystem::path& path, const Error& why);
  static void LogError(std::string_view line);

  static std::string Serialize(const StringIntDictionary& obj);
  static Result<StringIntDictionary> Deserialize(const std::string& str);

  static std::unique_ptr<SaveData> _instance;
  static std::string _jsonText;
  static SaveDataHost host_;
};

// What SaveData::FromJson reads from a text.
struct ParsedSaveData {
  SaveData record;
  // Why the sample entries are a new record's; none when they are the text's.
  std::optional<Error> sampleProblem;
};

}  // namespace hk
