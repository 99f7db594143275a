#pragma once
// Reading sound clips from disk: WAV (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float)
// and Ogg Vorbis. The clip's name is the file name without its extension.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/base/Result.hpp"

namespace hk {

enum class SoundData {
  Decode,        // duration and 16-bit PCM, for front ends that play the clip
  DurationOnly,  // the file is checked and timed but not decoded (headless runs)
};

// The clip in file, or an Error at the file naming the fault.
Result<std::shared_ptr<const SoundClip>> LoadSoundFile(const std::filesystem::path& file,
                                                       SoundData data = SoundData::Decode);

struct SoundFolder {
  std::vector<std::shared_ptr<const SoundClip>> clips;  // sorted by file name
  std::vector<Error> problems;                          // every file left out, and why
};

// Every .wav and .ogg file in dir (not its subfolders). A file that cannot be read is left
// out and adds a problem at its path; so does a missing folder, at the folder's.
SoundFolder LoadSoundFolder(const std::filesystem::path& dir, SoundData data = SoundData::Decode);

}  // namespace hk
