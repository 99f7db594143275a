#pragma once
// The browser decodes the content's images and sounds itself; the game needs only their sizes
// and lengths. These stand-in files carry just that, so the engine's own loaders read them
// as they read the real files and the game sees the same values.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Result.hpp"

namespace hk {

// A PNG of w x h pixels with no pixels: its signature and header chunk.
std::string PngStandIn(std::uint32_t w, std::uint32_t h);
// An Ogg Vorbis stream of that many frames at rate: its identification header and an empty
// last page carrying the length.
std::string OggStandIn(std::uint32_t rate, int channels, std::uint64_t frames);

// For every .png ("w", "h") and .ogg ("rate", "channels", "samples") of the manifest's
// "files", its stand-in at dir / path. The first fault: "files.json: /files/PATH: what".
Status WriteStandIns(const nlohmann::json& manifest, const std::filesystem::path& dir);

}  // namespace hk
