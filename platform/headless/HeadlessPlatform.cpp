#include "platform/headless/HeadlessPlatform.hpp"

#include "engine/audio/SoundFile.hpp"
#include "platform/headless/SoftwareRenderer.hpp"

namespace hk {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataDir,
                                   std::filesystem::path resourceRoot)
    : dataDir_(std::move(dataDir)), resourceRoot_(std::move(resourceRoot)) {}

void HeadlessPlatform::Share(std::string_view text, std::string_view url,
                             const std::filesystem::path& image) {
  shares.push_back({std::string(text), std::string(url), image});
}

void HeadlessPlatform::CaptureScreenshot(const std::filesystem::path& file) {
  pendingCaptures_.push_back(file);
}

std::vector<std::shared_ptr<const SoundClip>> HeadlessPlatform::LoadAllClips(
    std::string_view folder) {
  std::vector<std::string> problems;
  auto clips =
      LoadSoundFolder(resourceRoot_ / std::string(folder), &problems, SoundData::DurationOnly);
  for (auto& p : problems) LogError(p);
  return clips;
}

void HeadlessPlatform::EndFrame(const DrawList& list) {
  for (const auto& file : pendingCaptures_) {
    std::string error;
    if (SoftwareRenderer::WritePng(list, file, &error))
      captures.push_back(file);
    else
      LogError(error);
  }
  pendingCaptures_.clear();
}

}  // namespace hk
