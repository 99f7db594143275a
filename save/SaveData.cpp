// The progress record: its JSON, its file, loading once and saving.
#include "save/SaveData.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/EventLog.hpp"
#include "engine/base/JsonText.hpp"
#include "engine/platform/Platform.hpp"
#include "save/Base64.hpp"
#include "save/GrowableStream.hpp"
#include "save/Nrbf.hpp"
#include "save/SaveFile.hpp"
#include "save/StringEncryptor.hpp"

namespace hk {

namespace {

// Keeps one shared progress record and the JSON text last loaded or saved, and carries them to and
// from an encrypted file. Instance() loads on first use: GetJson takes the remembered text, else
// the file, else a new record, and FromJson turns it into the record. Save() goes the other way,
// through ToJson, encryption and an atomic write. The sample dictionary travels inside the JSON as
// Base64 of an NRBF stream. The directory, log and save notice come from host_, so SetHost belongs
// before the first Instance().
constexpr std::size_t kNewRecordStages = 100;
constexpr const char* kFileName = "SaveData";
constexpr const char* kAsideSuffix = ".corrupt";
constexpr const char* kSampleRebuilt =
    "; the sample entries are a new record's, the progress is kept";

Error ParseFailure(std::string detail) {
  return SaveError(SaveStep::Parse, std::move(detail));
}

StringIntDictionary NewSampleDict() {
  return {{"Key1", 50}, {"Key2", 150}, {"Key3", 550}};
}

}  // namespace

std::unique_ptr<SaveData> SaveData::_instance;
std::string SaveData::_jsonText;
SaveDataHost SaveData::host_;

// The callbacks hold the platform by reference, so it must outlive each copy of the host.
SaveDataHost SaveDataHost::FromPlatform(Platform& platform) {
  SaveDataHost host;
  host.dataDirectory = platform.PersistentDataPath();
  host.logError = [&platform](std::string_view line) { platform.LogError(line); };
  host.saved = [&platform](const std::filesystem::path& file) {
    platform.PersistentDataWritten(file);
  };
  return host;
}

SaveDataHost SaveDataHost::FromPlatform(Platform& platform, EventLog& events) {
  SaveDataHost host = FromPlatform(platform);
  // Replaces the base callback, so the platform log is called again here before the event goes
  // out.
  host.logError = [&platform, &events](std::string_view line) {
    platform.LogError(line);
    events.Emit("log", {{"msg", line}});
  };
  // The captures are set up before the assignment, so the earlier callback is moved into the new
  // one and still runs first. The event names the file relative to the data directory, as in
  // "SaveData".
  host.saved = [&events, dir = host.dataDirectory,
                written = std::move(host.saved)](const std::filesystem::path& file) {
    written(file);
    events.Emit("save", {{"file", file.lexically_relative(dir).generic_string()}});
  };
  return host;
}

SaveData::SaveData()
    : stageClear(kNewRecordStages, false), clear(false), SampleDict(NewSampleDict()) {}

// The reference stays good through Reload and Delete, which overwrite the record in place, but not
// after Unload, which destroys it.
SaveData& SaveData::Instance() {
  if (!_instance) Load();
  return *_instance;
}

void SaveData::SetHost(SaveDataHost host) {
  host_ = std::move(host);
}

// Clearing the text as well makes the next Instance() go back to the file. Changes not saved by
// then are lost.
void SaveData::Unload() {
  _instance.reset();
  _jsonText.clear();
}

void SaveData::LogError(std::string_view line) {
  if (host_.logError) {
    host_.logError(line);
  } else {
    // A string_view need not end in NUL, so the length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

// An empty path means no directory is set: GetJson then starts a new record and Save fails.
std::filesystem::path SaveData::GetSaveFilePath() {
  if (host_.dataDirectory.empty()) return {};
  return host_.dataDirectory / kFileName;
}

void SaveData::Load() {
  auto record = FromJson(GetJson());
  if (!record.Ok()) {
    // GetJson hands out only texts that parse; this is a safety net.
    LogError("SaveData: the remembered text does not parse (" + SaveMessage(record.Error()) +
             "); starting from a new record");
    _instance = std::make_unique<SaveData>();
    return;
  }
  // A sample problem is not logged here, since GetJson logged it when it read the file.
  _instance = std::make_unique<SaveData>(std::move(record.Value().record));
}

std::string SaveData::GetJson() {
  // The remembered text wins over the file, so a file changed on disk is not noticed until Unload.
  if (!_jsonText.empty()) return _jsonText;
  const std::filesystem::path path = GetSaveFilePath();
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present. So does a path
  // whose status cannot be read; the read below then gives the reason.
  const bool present = !path.empty() && std::filesystem::symlink_status(path, ec).type() !=
                                            std::filesystem::file_type::not_found;
  if (!present) {
    _jsonText = SaveData().ToJson();
    return _jsonText;
  }
  auto text = SaveFile::Read(path);
  if (!text.Ok()) return _jsonText = SetAside(path, text.Error());
  auto json = StringEncryptor::Decrypt(text.Value());
  if (!json.Ok()) return _jsonText = SetAside(path, json.Error());
  // Parsed here only as a check, so that a text the record cannot take is set aside and not
  // remembered.
  auto parsed = FromJson(json.Value());
  if (!parsed.Ok()) return _jsonText = SetAside(path, parsed.Error());
  if (const auto& sample = parsed.Value().sampleProblem)
    LogError("SaveData: " + path.string() + ": " + SaveMessage(*sample) + kSampleRebuilt);
  _jsonText = std::move(json.Value());
  return _jsonText;
}

// Returns a new record's JSON whether or not the move worked. GetJson remembers it, so the
// unusable file is not tried again on each call.
std::string SaveData::SetAside(const std::filesystem::path& path, const Error& why) {
  std::string line = "SaveData: cannot use " + path.string() + " (" + SaveMessage(why) + "); ";
  const auto aside = SaveFile::MoveAside(path, kAsideSuffix);
  if (aside.Ok()) {
    line += "kept it as " + aside.Value().string() + "; starting from a new record";
  } else {
    line += "could not move it aside (" + aside.Error().what +
            "); starting from a new record, the next save replaces it";
  }
  LogError(line);
  return SaveData().ToJson();
}

bool SaveData::Save() {
  // Remembered before any step that can fail, so a later Reload returns to this state even when
  // nothing reached the disk.
  _jsonText = ToJson();
  const std::filesystem::path path = GetSaveFilePath();
  if (path.empty()) {
    LogError("SaveData: no persistent data directory is set; progress is not saved");
    return false;
  }
  auto text = StringEncryptor::Encrypt(_jsonText);
  if (!text.Ok()) {
    LogError("SaveData: " + path.string() + ": " + SaveMessage(text.Error()));
    return false;
  }
  // A fresh install may not have the folder yet; if it cannot be made, the write says why.
  std::error_code ec;
  std::filesystem::create_directories(host_.dataDirectory, ec);
  if (const Status written = SaveFile::WriteAtomically(path, text.Value()); !written.Ok()) {
    LogError("SaveData: " + SaveMessage(written.Error()) + "; the previous file is unchanged");
    return false;
  }
  // Reached only after the write succeeded, so the host is not told of a failed save.
  if (host_.saved) host_.saved(path);
  return true;
}

void SaveData::Reload() {
  const auto read = OverwriteFromJson(GetJson());
  if (!read.Ok())
    LogError("SaveData: reload: " + SaveMessage(read.Error()) + "; the record is unchanged");
  else if (const auto& sample = read.Value())
    LogError("SaveData: reload: " + SaveMessage(*sample) + kSampleRebuilt);
}

// Resets the remembered text and the record in memory. The file on disk keeps the old progress
// until the next Save.
void SaveData::Delete() {
  _jsonText = SaveData().ToJson();
  Reload();
}

// Refreshes the text form from SampleDict; ToJson calls it first so that the two agree in the
// output.
void SaveData::OnBeforeSerialize() {
  _sampleDictJson = Serialize(SampleDict);
}

Status SaveData::OnAfterDeserialize() {
  // An empty text leaves SampleDict as it is: the starting entries in a new record, the current
  // ones in a Reload.
  if (_sampleDictJson.empty()) return {};
  auto dict = Deserialize(_sampleDictJson);
  if (!dict.Ok()) {
    // The entries are usable again even though an error is returned; the error only tells the
    // caller what was replaced.
    SampleDict = NewSampleDict();
    return dict.Error();
  }
  SampleDict = std::move(dict.Value());
  return {};
}

std::string SaveData::ToJson() {
  OnBeforeSerialize();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // ordered_json keeps its members in a vector, so adding a key can invalidate this reference. The
  // array has to be filled before "clear" is added.
  auto& flags = j["stageClear"] = nlohmann::ordered_json::array();
  for (bool b : stageClear) flags.push_back(b);
  j["clear"] = clear;
  j["_sampleDictJson"] = _sampleDictJson;
  return j.dump();
}

// Reads over a new record, so a key missing from the text keeps its starting value.
Result<ParsedSaveData> SaveData::FromJson(std::string_view json) {
  ParsedSaveData parsed;
  auto read = parsed.record.OverwriteFromJson(json);
  if (!read.Ok()) return read.Error();
  parsed.sampleProblem = std::move(read).Value();
  return parsed;
}

// There are three outcomes: an error means the record is unchanged, a value holding an Error means
// the progress was read but the sample was replaced, and an empty value means no problem was
// found.
Result<std::optional<Error>> SaveData::OverwriteFromJson(std::string_view json) {
  auto parsed = ParseJson(json, /*comments=*/false);
  if (!parsed.Ok()) {
    const Error& e = parsed.Error();
    std::string detail = e.Code<JsonErrorKind>() == JsonErrorKind::TooDeep ? "" : "not JSON: ";
    detail += e.what;
    detail += " (at byte ";
    detail += std::to_string(e.at);
    detail += ")";
    return ParseFailure(std::move(detail));
  }
  const nlohmann::ordered_json& j = parsed.Value();
  if (!j.is_object()) return ParseFailure("the text is not a JSON object");
  // Fill a copy: a text that fails part-way leaves this record as it was.
  SaveData next = *this;
  if (auto it = j.find("stageClear"); it != j.end()) {
    if (!it->is_array()) return ParseFailure("stageClear is not an array");
    // The text decides the number of stages: an array of 3 flags leaves 3, not the 100 of a new
    // record.
    next.stageClear.clear();
    next.stageClear.reserve(it->size());
    for (const auto& flag : *it) {
      // The flags read so far give the index for the message: in [true, 1] the second entry is
      // reported as stageClear[1].
      if (!flag.is_boolean())
        return ParseFailure("stageClear[" + std::to_string(next.stageClear.size()) +
                            "] is not true or false");
      next.stageClear.push_back(flag.get<bool>());
    }
  }
  if (auto it = j.find("clear"); it != j.end()) {
    if (!it->is_boolean()) return ParseFailure("clear is not true or false");
    next.clear = it->get<bool>();
  }
  // The game never reads the sample entries, so they never cost the progress: a sample that
  // cannot be read is a new record's.
  std::optional<Error> sample;
  if (auto it = j.find("_sampleDictJson"); it != j.end()) {
    if (it->is_string()) {
      next._sampleDictJson = it->get<std::string>();
    } else if (it->is_null()) {
      next._sampleDictJson.clear();  // read like an empty text
    } else {
      sample = ParseFailure("_sampleDictJson is not a string");
      next.SampleDict = NewSampleDict();
    }
  }
  // Skipped when the sample was already refused, or the older text still in the copy would replace
  // the new entries. When the key is absent, that older text is what gets restored.
  if (!sample)
    if (Status restored = next.OnAfterDeserialize(); !restored.Ok()) sample = restored.Error();
  *this = std::move(next);
  return sample;
}

std::string SaveData::Serialize(const StringIntDictionary& obj) {
  GrowableStream stream;
  NrbfWriter::Write(obj, stream);
  return Base64::Encode(stream.Buffer());
}

// Undoes Serialize in reverse order. Errors from either layer are reworded as Parse failures that
// name the field, so the log shows which part of the record was bad.
Result<StringIntDictionary> SaveData::Deserialize(const std::string& str) {
  auto bytes = Base64::Decode(str);
  if (!bytes.Ok()) return ParseFailure("_sampleDictJson: " + bytes.Error().what);
  auto dict = NrbfReader::Read(bytes.Value());
  if (!dict.Ok()) return ParseFailure("_sampleDictJson: " + dict.Error().what);
  return dict;
}

}  // namespace hk
