// The deterministic platform: data folder, language, reachability, captures.
#include "platform/headless/HeadlessPlatform.hpp"

#include "engine/audio/SoundFile.hpp"
#include "platform/headless/SoftwareRenderer.hpp"

namespace hk {

// Stands in for a device by recording requests in lists; captures alone wait, queued until
// EndFrame brings the draw list to write them from.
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
  SoundFolder found = LoadSoundFolder(resourceRoot_ / std::string(folder), SoundData::DurationOnly);
  // A file that fails is only logged; the clips that did load are still returned.
  for (const Error& p : found.problems) LogError(p.Message());
  return std::move(found.clips);
}

void HeadlessPlatform::EndFrame(const DrawList& list) {
  for (const auto& file : pendingCaptures_) {
    std::vector<std::string> problems;
    // Each queued file is rasterised from the same list, and only those written are added to
    // captures.
    if (const Status written = SoftwareRenderer::WritePng(list, file, &problems); written.Ok())
      captures.push_back(file);
    else
      LogError(written.Error().Message());
    // Reported even when the write failed.
    for (auto& line : problems) renderer_.Problem(std::move(line));
  }
  // Failed captures are dropped too, not tried again next frame, and CapturePending turns false.
  pendingCaptures_.clear();
}

}  // namespace hk
