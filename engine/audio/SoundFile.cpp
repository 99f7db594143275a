// WAV and Ogg Vorbis files: checked, timed and decoded to 16-bit PCM.
#include "engine/audio/SoundFile.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

namespace hk {

namespace {

namespace fs = std::filesystem;
using Bytes = std::span<const uint8_t>;

// Our clips are seconds long; anything this big is not one of them.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// Both formats store numbers low byte first. Building them from single bytes works at any address
// and on any host: 0x44 0xAC gives 0xAC44, which is 44100. Callers check beforehand that the bytes
// are there.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint64_t U64(const uint8_t* p) {
  return uint64_t{U32(p)} | uint64_t{U32(p + 4)} << 32;
}

std::string Num(std::uint64_t v) {
  return std::to_string(v);
}

// A chunk id for a message; damaged files have anything there.
std::string FourCC(const uint8_t* p) {
  std::string s = "'";
  for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7f) ? static_cast<char>(p[i]) : '?';
  return s + "'";
}

std::string Lower(std::string s) {
  // The cast to unsigned char comes first because tolower is undefined for negative values, which
  // a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A reason without a place: LoadSoundFile puts the file in front.
Error Fault(std::string what) {
  return {"", std::move(what)};
}

// The whole file, or the reason it cannot be had.
Result<std::vector<uint8_t>> ReadWhole(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (ec || !fs::exists(st)) return Fault("no such file");
  if (!fs::is_regular_file(st)) return Fault("not a regular file");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return Fault("cannot read the file size: " + ec.message());
  // Checked before the buffer is allocated, so an oversized file costs no memory. The limit also
  // keeps the size within int, which DecodeVorbis relies on.
  if (size > kMaxFileBytes) return Fault("file is too large (" + Num(size) + " bytes)");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fault("cannot open the file");
  std::vector<uint8_t> out(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // The file may have shrunk since its size was asked for, or a read may have failed half way.
  if (static_cast<std::uintmax_t>(in.gcount()) != size)
    return Fault("could not read the whole file");
  return out;
}

// ----- WAV

struct WavFormat {
  unsigned tag = 0;  // 1 integer PCM, 3 IEEE float
  unsigned channels = 0;
  uint32_t rate = 0;
  unsigned blockAlign = 0;
  unsigned bits = 0;
};

// The caller has checked that size bytes at f lie in the file. A format returned from here has a
// non-zero rate and block align, so ParseWav can divide by both.
Result<WavFormat> ParseFmt(const uint8_t* f, uint32_t size) {
  WavFormat out;
  if (size < 16) return Fault("fmt chunk is " + Num(size) + " bytes, too short");
  out.tag = U16(f);
  out.channels = U16(f + 2);
  out.rate = U32(f + 4);
  out.blockAlign = U16(f + 12);
  out.bits = U16(f + 14);
  if (out.tag == 0xFFFE) {
    // WAVE_FORMAT_EXTENSIBLE: the real encoding is the first two bytes of a GUID whose
    // remaining bytes are fixed.
    static constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The extension starts at offset 18 and its 22 bytes end at 40, which is also where the
    // 16-byte GUID at 24 ends.
    if (size < 40 || U16(f + 16) < 22) return Fault("extensible fmt chunk is too short");
    if (std::memcmp(f + 26, kGuidTail, sizeof kGuidTail) != 0)
      return Fault("extensible fmt chunk has an unknown sub-format");
    // Replacing the tag lets the checks below and WavSample deal with plain and extensible files
    // alike.
    out.tag = U16(f + 24);
  }
  if (out.tag == 1) {
    if (out.bits != 8 && out.bits != 16 && out.bits != 24 && out.bits != 32)
      return Fault("PCM with " + Num(out.bits) + "-bit samples is not supported");
  } else if (out.tag == 3) {
    if (out.bits != 32)
      return Fault("float samples of " + Num(out.bits) + " bits are not supported");
  } else {
    return Fault("encoding " + Num(out.tag) + " is not supported (only PCM and 32-bit float)");
  }
  if (out.channels == 0) return Fault("fmt chunk gives no channels");
  // The rate ends up in an int field of the clip, hence the upper bound.
  if (out.rate == 0 || out.rate > INT_MAX)
    return Fault("sample rate " + Num(out.rate) + " is invalid");
  // Frames must be packed without gaps, since ParseWav steps from sample to sample by bits / 8.
  // For 16-bit stereo this demands 2 * (16 / 8) = 4.
  if (out.blockAlign != out.channels * (out.bits / 8))
    return Fault("block align " + Num(out.blockAlign) + " does not fit " + Num(out.channels) +
                 " channels of " + Num(out.bits) + " bits");
  return out;
}

int16_t FloatToPcm(float f) {
  // NaN would pass through clamp unchanged, and lround has no defined result for it.
  if (std::isnan(f)) return 0;
  f = std::clamp(f, -1.f, 1.f);
  // The scale is the same on both sides of zero: 1 gives 32767, -1 gives -32767 and 0.5 gives
  // 16384.
  return static_cast<int16_t>(std::lround(f * 32767.f));
}

int16_t WavSample(const uint8_t* q, const WavFormat& fmt) {
  if (fmt.tag == 3) {
    const uint32_t raw = U32(q);
    float f;
    // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&f, &raw, sizeof f);
    return FloatToPcm(f);
  }
  switch (fmt.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      return static_cast<int16_t>((q[0] - 128) * 256);
    case 16:
      return static_cast<int16_t>(U16(q));
    case 24:
      // Keeps the upper two of the three bytes and drops the lowest without rounding: 0x123456
      // becomes 0x1234.
      return static_cast<int16_t>(U16(q + 1));
    default:
      // ParseFmt lets through no other width than 32 here; again the top two bytes are kept.
      return static_cast<int16_t>(U16(q + 2));
  }
}

// Walks the chunks up to the first data chunk, then times it and, for Decode, converts it. The
// duration and samples are set after the last check, so a failure leaves them untouched.
Status ParseWav(Bytes b, SoundData data, SoundClip& clip) {
  const uint8_t* p = b.data();
  const size_t n = b.size();
  if (n >= 4 && std::memcmp(p, "RF64", 4) == 0) return Fault("RF64 (64-bit WAV) is not supported");
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return Fault("not a WAV file (no RIFF/WAVE header)");
  // Writers that stream leave the RIFF size 0 or too big; the file's own end is the bound.
  const uint64_t riffEnd = 8 + uint64_t{U32(p + 4)};
  // A RIFF size of 0 gives riffEnd 8, less than the 12-byte header, so the file's length n is used
  // instead.
  const size_t end = (riffEnd < 12 || riffEnd > n) ? n : static_cast<size_t>(riffEnd);

  WavFormat fmt;
  bool haveFmt = false, haveData = false;
  size_t dataAt = 0, dataSize = 0;
  size_t pos = 12;
  // end is at most n, so the 8 bytes of the chunk header can be read. Whatever follows the data
  // chunk is not looked at.
  while (!haveData && pos + 8 <= end) {
    const uint8_t* h = p + pos;
    const uint32_t size = U32(h + 4);
    const size_t body = pos + 8;
    // body is at most n, so the subtraction cannot wrap, whereas body + size could where size_t
    // has 32 bits.
    if (size > n - body) {
      if (std::memcmp(h, "data", 4) == 0)
        return Fault("data chunk is cut short: " + Num(size) + " bytes declared, " + Num(n - body) +
                     " in the file");
      return Fault(FourCC(h) + " chunk at byte " + Num(pos) + " claims " + Num(size) +
                   " bytes, past the end of the file (" + Num(n - body) + " left)");
    }
    // The first fmt chunk counts; a later one is skipped like an unknown chunk.
    if (std::memcmp(h, "fmt ", 4) == 0 && !haveFmt) {
      auto parsed = ParseFmt(p + body, size);
      if (!parsed.Ok()) return parsed.Error();
      fmt = parsed.Value();
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFmt) return Fault("data chunk comes before the fmt chunk");
      dataAt = body;
      dataSize = size;
      haveData = true;
    }
    // A chunk of 5 bytes is followed by one pad byte, so the next header is at body + 6. With the
    // pad missing at the file's end, pos lands one past it and the loop condition stops the walk.
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFmt) return Fault("no fmt chunk");
  if (!haveData) {
    if (riffEnd > n)
      return Fault("file is cut short (" + Num(n) + " of " + Num(riffEnd) + " bytes)");
    return Fault("no data chunk");
  }

  // A trailing partial frame is dropped, as players do.
  const size_t frames = dataSize / fmt.blockAlign;
  // At 44100 Hz, 176400 bytes of 16-bit stereo are 44100 frames, so one second.
  clip.duration = static_cast<double>(frames) / fmt.rate;
  if (data == SoundData::Decode) {
    clip.sampleRate = static_cast<int>(fmt.rate);
    clip.channels = static_cast<int>(fmt.channels);
    // Counts samples over all channels, kept interleaved as in the file. count * step equals
    // frames * blockAlign, so reads stay inside the data chunk.
    const size_t count = frames * fmt.channels;
    const size_t step = fmt.bits / 8;
    clip.pcm.resize(count);
    for (size_t i = 0; i < count; ++i) clip.pcm[i] = WavSample(p + dataAt + i * step, fmt);
  }
  return {};
}

// ----- Ogg Vorbis

constexpr std::array<uint32_t, 256> MakeOggCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    // Eight rounds push one byte through the polynomial, highest bit first. For i = 1 the bit
    // reaches the top after seven shifts and the eighth leaves 0x04c11db7 itself.
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
    t[i] = r;
  }
  return t;
}

// The page checksum, computed with its own field (bytes 22..25) taken as zero.
uint32_t OggPageCrc(const uint8_t* page, size_t length) {
  static constexpr std::array<uint32_t, 256> kTable = MakeOggCrcTable();
  // Ogg starts from zero and does not invert the result, unlike the CRC-32 of zlib, so that one
  // cannot be swapped in.
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ kTable[((crc >> 24) ^ byte) & 0xff];
  }
  return crc;
}

// Defined at the end of the file, after the decoder, whose macros must not reach this code.
Status DecodeVorbis(Bytes b, uint64_t frames, SoundClip& clip);

// Checks the pages to the end of the file and takes the length from the granule positions, so
// timing a clip needs no decoding. Each length is tested against the bytes left before anything
// behind it is read.
Status ParseOgg(Bytes b, SoundData data, SoundClip& clip) {
  const uint8_t* p = b.data();
  const size_t n = b.size();
  if (n < 4 || std::memcmp(p, "OggS", 4) != 0) return Fault("not an Ogg file");

  uint32_t serial = 0;
  uint32_t rate = 0;
  uint64_t lastGranule = 0;
  bool ended = false;
  size_t pos = 0;
  while (pos < n) {
    const std::string at = "Ogg page at byte " + Num(pos);
    const size_t left = n - pos;
    const uint8_t* h = p + pos;
    // 27 bytes is the fixed part of a page header; the segment table follows it.
    if (left < 27) return Fault(at + " is cut short");
    if (std::memcmp(h, "OggS", 4) != 0) return Fault("no Ogg page at byte " + Num(pos));
    if (h[4] != 0) return Fault(at + " has unknown version " + Num(h[4]));
    const uint8_t type = h[5];
    const uint64_t granule = U64(h + 6);
    const uint32_t pageSerial = U32(h + 14);
    const size_t segments = h[26];
    if (left - 27 < segments) return Fault(at + " is cut short");
    size_t bodyLen = 0;
    // The body's length is the sum of the segment table: entries 255, 255 and 10 make 520 bytes.
    for (size_t i = 0; i < segments; ++i) bodyLen += h[27 + i];
    const size_t headerLen = 27 + segments;
    if (left - headerLen < bodyLen) return Fault(at + " runs past the end of the file");
    if (OggPageCrc(h, headerLen + bodyLen) != U32(h + 22)) return Fault(at + " fails its checksum");
    const uint8_t* body = h + headerLen;

    // The first page supplies the rate and the serial number that the rest of the walk depends on.
    if (pos == 0) {
      if (!(type & 0x02)) return Fault("first Ogg page does not begin a stream");
      if (bodyLen >= 8 && std::memcmp(body, "OpusHead", 8) == 0)
        return Fault("Ogg Opus is not supported (only Vorbis)");
      // 30 bytes is the full identification header, so the fields read below, up to body[29], are
      // all present.
      if (bodyLen < 30 || body[0] != 1 || std::memcmp(body + 1, "vorbis", 6) != 0)
        return Fault("not Ogg Vorbis (no Vorbis identification header)");
      if (U32(body + 7) != 0) return Fault("unknown Vorbis version " + Num(U32(body + 7)));
      rate = U32(body + 12);
      if (body[11] == 0) return Fault("Vorbis header gives no channels");
      if (rate == 0 || rate > INT_MAX)
        return Fault("Vorbis sample rate " + Num(rate) + " is invalid");
      if (!(body[29] & 1)) return Fault("Vorbis identification header is damaged");
      serial = pageSerial;
    }
    // Pages of another stream, or after the end of this one, must still be intact but do not
    // affect the length.
    if (pageSerial == serial && !ended) {
      // The last page's granule position is the stream's length in frames; -1 marks a page
      // on which no packet ends.
      if (granule != ~uint64_t{0}) {
        // Granule positions are signed 64-bit numbers, so apart from the -1 handled above a set
        // top bit is an error.
        if (granule > uint64_t{INT64_MAX}) return Fault(at + " has an invalid granule position");
        lastGranule = granule;
      }
      // Set after the granule is taken, so that the last page's own position still counts.
      if (type & 0x04) ended = true;
    }
    pos += headerLen + bodyLen;
  }
  // A file cut exactly between two pages passes the page checks; the missing end flag is what
  // gives it away.
  if (!ended) return Fault("Vorbis stream has no last page (the file is cut short)");

  clip.duration = static_cast<double>(lastGranule) / rate;
  if (data == SoundData::Decode) return DecodeVorbis(b, lastGranule, clip);
  return {};
}

bool HasExtension(const fs::path& file, std::string_view ext) {
  return Lower(file.extension().string()) == ext;
}

}  // namespace

Result<std::shared_ptr<const SoundClip>> LoadSoundFile(const fs::path& file, SoundData data) {
  // Puts the path on faults that the parsers return without one.
  auto fail = [&](std::string what) { return Error{file.string(), std::move(what)}; };
  auto read = ReadWhole(file);
  if (!read.Ok()) return fail(read.Error().what);
  const std::vector<uint8_t>& bytes = read.Value();
  if (bytes.empty()) return fail("the file is empty");

  auto clip = std::make_shared<SoundClip>();
  clip->name = file.stem().string();
  // The content decides; the extension only picks the complaint for a file of neither kind.
  const bool ogg =
      bytes.size() >= 4 ? std::memcmp(bytes.data(), "OggS", 4) == 0 : HasExtension(file, ".ogg");
  const bool wav =
      !ogg && bytes.size() >= 4 &&
      (std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "RF64", 4) == 0);
  // A WAV file named .ogg is read as WAV. Unknown content named .ogg goes to ParseOgg and is
  // reported as not an Ogg file; under another name ParseWav makes the complaint.
  const Status parsed = ogg || (!wav && HasExtension(file, ".ogg")) ? ParseOgg(bytes, data, *clip)
                                                                    : ParseWav(bytes, data, *clip);
  if (!parsed.Ok()) return fail(parsed.Error().what);
  return std::shared_ptr<const SoundClip>(std::move(clip));
}

// Problems come in a fixed order: the folder itself, then entries whose type could not be read,
// then files that failed to load, by name.
SoundFolder LoadSoundFolder(const fs::path& dir, SoundData data) {
  SoundFolder found;
  auto report = [&](const fs::path& at, std::string what) {
    found.problems.push_back({at.string(), std::move(what)});
  };
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    report(dir, "no such folder");
    return found;
  }
  std::vector<fs::path> files;
  std::vector<Error> unreadable;  // symlink loops and the like
  // Stepping with increment(ec) reports a failure instead of throwing. It ends the loop, and the
  // files listed so far are still loaded.
  for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
    const fs::path& f = it->path();
    // Hidden files are editor and file-system droppings (._name.wav and the like).
    if (f.filename().string().starts_with('.')) continue;
    if (!HasExtension(f, ".wav") && !HasExtension(f, ".ogg")) continue;
    // Kept apart from ec, which would end the whole listing on one bad entry.
    std::error_code typeEc;
    const fs::file_status st = it->status(typeEc);
    if (st.type() == fs::file_type::none) {
      std::string what = "cannot read the file: ";
      what += typeEc.message();
      unreadable.push_back({f.string(), std::move(what)});
      continue;
    }
    if (!fs::is_regular_file(st)) continue;
    files.push_back(f);
  }
  if (ec) {
    std::string what = "cannot list the folder: ";
    what += ec.message();
    report(dir, std::move(what));
  }
  // Directory order is unspecified; sorting gives the same result on each run.
  std::sort(unreadable.begin(), unreadable.end(),
            [](const Error& a, const Error& b) { return a.Message() < b.Message(); });
  for (auto& e : unreadable) found.problems.push_back(std::move(e));
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  for (const fs::path& f : files) {
    auto clip = LoadSoundFile(f, data);
    if (clip.Ok())
      found.clips.push_back(std::move(clip).Value());
    else
      found.problems.push_back(clip.Error());
  }
  return found;
}

}  // namespace hk

// The Vorbis decoder is compiled here, in this file alone.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace hk {
namespace {

// Runs after ParseOgg has passed the file; frames is the length found there. The clip is filled at
// the end, so a failed open leaves it without samples.
Status DecodeVorbis(Bytes b, uint64_t frames, SoundClip& clip) {
  // The decoder works in memory we hand it: its own allocations leak when a damaged header
  // makes it give up half way.
  std::vector<char> arena(512 << 10);
  stb_vorbis* v = nullptr;
  for (;;) {
    stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    int error = 0;
    v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, &alloc);
    if (v) break;
    // The arena grows from 512 KiB to 2, 8, 32 and at last 128 MiB. Failure at that size, or an
    // error other than lack of memory, is final.
    if (error != VORBIS_outofmem || arena.size() >= (64u << 20))
      return Fault("Vorbis headers could not be decoded (decoder error " + Num(error) + ")");
    // No decoder exists at this point, so nothing refers to the old memory when it moves.
    arena.resize(arena.size() * 4);
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const size_t channels = static_cast<size_t>(info.channels);
  std::vector<int16_t> pcm;
  // The granule position is the file's claim and may be huge, so the reservation stops at 2^24
  // samples, or 8388608 stereo frames. Longer clips grow as they are decoded. ParseOgg has already
  // refused zero channels.
  pcm.reserve(static_cast<size_t>(std::min<uint64_t>(frames, (1u << 24) / channels)) * channels);
  // Floats, converted here: the decoder's own conversion overflows on damaged audio.
  while (pcm.size() / channels < frames) {
    float** out = nullptr;
    const int got = stb_vorbis_get_frame_float(v, nullptr, &out);
    // Audio that ends early keeps what has been decoded so far.
    if (got <= 0 || !out) break;
    for (int i = 0; i < got; ++i)
      for (size_t c = 0; c < channels; ++c) pcm.push_back(FloatToPcm(out[c][i]));
  }
  // Must come while arena is alive, since the decoder lives in it. info is a copy and stays
  // usable.
  stb_vorbis_close(v);
  // The decoder may hand back the padding of the last block; the granule position is exact.
  if (pcm.size() / channels > frames) pcm.resize(static_cast<size_t>(frames) * channels);
  clip.sampleRate = static_cast<int>(info.sample_rate);
  clip.channels = info.channels;
  clip.pcm = std::move(pcm);
  return {};
}

}  // namespace
}  // namespace hk
