#pragma once
// Reading sound clips from disk: WAV (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float)
// and Ogg Vorbis. The clip's name is the file name without its extension.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"

namespace hk {

enum class SoundData {
  Decode,        // duration and 16-bit PCM, for front ends that play the clip
  DurationOnly,  // the file is checked and timed but not decoded (headless runs)
};

// The clip in file, or nullptr with *error set to one line naming the file and the fault.
std::shared_ptr<const SoundClip> LoadSoundFile(const std::filesystem::path& file,
                                               std::string* error,
                                               SoundData data = SoundData::Decode);

// Every .wav and .ogg file in dir (not its subfolders), sorted by file name. A file that
// cannot be read is left out and adds one line to *errors; so does a missing folder.
std::vector<std::shared_ptr<const SoundClip>> LoadSoundFolder(const std::filesystem::path& dir,
                                                              std::vector<std::string>* errors,
                                                              SoundData data = SoundData::Decode);

}  // namespace hk
