// The save file's costs on the main loop: one Save, and the first access that loads the file.
// Both are dominated by the key derivation, which runs on every call.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "save/SaveData.hpp"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    // The reference file was made with the stock texts.
    setenv("HITOKOMA_SAVE_PASSWORD", "qwvbtrezuplomxjyhgf7", 1);
    setenv("HITOKOMA_SAVE_SALT", "mixeを常に9文字以下で", 1);
    std::string tmpl = (fs::temp_directory_path() / "hk-save-bench-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    hk::SaveDataHost host;
    host.dataDirectory = path_;
    hk::SaveData::SetHost(host);
    hk::SaveData::Unload();
  }
  ~BenchFolder() {
    hk::SaveData::Unload();
    hk::SaveData::SetHost({});
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void BM_SaveDataSave(benchmark::State& state) {
  BenchFolder folder;
  hk::SaveData& record = hk::SaveData::Instance();
  record.stageClear[0] = true;
  for (auto _ : state) benchmark::DoNotOptimize(record.Save());
}
BENCHMARK(BM_SaveDataSave)->Unit(benchmark::kMicrosecond);

void BM_SaveDataFirstLoad(benchmark::State& state) {
  BenchFolder folder;
  fs::copy_file(HK_TESTDATA_DIR "/save/three-cleared.SaveData", folder.Path() / "SaveData");
  for (auto _ : state) {
    hk::SaveData::Unload();
    benchmark::DoNotOptimize(hk::SaveData::Instance().stageClear[2]);
  }
}
BENCHMARK(BM_SaveDataFirstLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
