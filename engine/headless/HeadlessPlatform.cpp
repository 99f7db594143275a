/*
 * Serves a run without a screen: shares are recorded for later inspection, no sound clips are
 * supplied, and nothing is drawn.
 */
#include "engine/headless/HeadlessPlatform.hpp"

namespace hk {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

void HeadlessPlatform::Share(std::string_view text, std::string_view url,
                             const std::filesystem::path& image) {
  shares.push_back({std::string(text), std::string(url), image});
}

void HeadlessPlatform::CaptureScreenshot(const std::filesystem::path& file) {
  pendingCaptures_.push_back(file);
}

std::vector<std::shared_ptr<const SoundClip>> HeadlessPlatform::LoadAllClips(std::string_view) {
  return {};
}

// Capture requests last only until the frame ends, and no image is written for them.
void HeadlessPlatform::EndFrame(const DrawList&) { pendingCaptures_.clear(); }

}  // namespace hk
