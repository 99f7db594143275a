// Stand-in PNG and Ogg files from the asset manifest.
#include "platform/web/WebAssets.hpp"

#include <array>
#include <fstream>
#include <system_error>

namespace hk {

namespace {

void Put32Be(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Little-endian; bytes past the eighth are zero.
void PutLe(std::string& s, std::uint64_t v, int bytes) {
  // Shifting a 64-bit value by 64 or more is undefined, so the test on i has to come before the
  // shift. The 12 zero bytes of the bit rates depend on it.
  for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? static_cast<char>((v >> (8 * i)) & 0xff) : 0);
}

// zlib's CRC-32, as PNG chunks carry it.
std::uint32_t PngCrc(const std::string& s, std::size_t from) {
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = from; i < s.size(); ++i) {
    c ^= static_cast<unsigned char>(s[i]);
    // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return c ^ 0xffffffffu;
}

// Ogg's CRC-32: not reflected, polynomial 0x04c11db7, starting from 0.
std::uint32_t OggCrc(const std::string& page) {
  std::uint32_t c = 0;
  for (char ch : page) {
    c ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ch)) << 24;
    for (int k = 0; k < 8; ++k) c = (c << 1) ^ (0x04c11db7u & (0u - (c >> 31)));
  }
  return c;
}

// The segment count is a single byte, so a body has to stay under 255 * 255 = 65025 bytes. Both
// pages of a stream carry the same serial number, which ties them together.
std::string OggPage(std::uint8_t type, std::uint64_t granule, std::uint32_t sequence,
                    const std::string& body) {
  constexpr std::uint32_t kSerial = 0x686b;
  std::string page = "OggS";
  page.push_back(0);
  page.push_back(static_cast<char>(type));
  PutLe(page, granule, 8);
  PutLe(page, kSerial, 4);
  PutLe(page, sequence, 4);
  PutLe(page, 0, 4);  // the checksum, filled in below
  std::size_t left = body.size();
  std::string lacing;
  // A packet's length is a run of 255s closed by a smaller value: 600 bytes give 255, 255, 90, and
  // exactly 255 bytes give 255, 0. An empty body gets no value at all, so its page holds no
  // packet.
  while (left >= 255) {
    lacing.push_back(static_cast<char>(255));
    left -= 255;
  }
  if (!body.empty()) lacing.push_back(static_cast<char>(left));
  page.push_back(static_cast<char>(lacing.size()));
  page += lacing;
  page += body;
  // The checksum is taken while its own field is still zero, then written at offset 22, which is 4
  // + 1 + 1 + 8 + 4 + 4 bytes of fields before it.
  const std::uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
  return page;
}

}  // namespace

std::string PngStandIn(std::uint32_t w, std::uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  Put32Be(s, 13);
  // A chunk's CRC covers its type and data but not its length, so the mark is set after the
  // length. The 13 above counts two 4-byte sizes and the 5 bytes that follow them.
  const std::size_t chunk = s.size();
  s += "IHDR";
  Put32Be(s, w);
  Put32Be(s, h);
  s += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  Put32Be(s, PngCrc(s, chunk));
  Put32Be(s, 0);
  const std::size_t end = s.size();
  s += "IEND";
  Put32Be(s, PngCrc(s, end));
  return s;
}

std::string OggStandIn(std::uint32_t rate, int channels, std::uint64_t frames) {
  std::string ident;
  ident.push_back(1);
  ident += "vorbis";
  PutLe(ident, 0, 4);  // version
  ident.push_back(static_cast<char>(channels));
  PutLe(ident, rate, 4);
  PutLe(ident, 0, 12);                       // bit rates
  // Each half of the byte is a power of two: 8 gives 256 and 11 gives 2048.
  ident.push_back(static_cast<char>(0xb8));  // block sizes 256 and 2048
  ident.push_back(1);                        // framing
  // Type 0x02 marks the first page and 0x04 the last. The last page's granule position is the
  // stream's length in frames.
  return OggPage(0x02, 0, 0, ident) + OggPage(0x04, frames, 1, "");
}

Status WriteStandIns(const nlohmann::json& manifest, const std::filesystem::path& dir) {
  const auto files = manifest.find("files");
  if (files == manifest.end() || !files->is_object())
    return Error{"files.json", "/files: expected an object of files by path"};
  for (auto it = files->begin(); it != files->end(); ++it) {
    const std::string& path = it.key();
    const nlohmann::json& info = it.value();
    auto fail = [&](const std::string& what) {
      return Error{"files.json", "/files/" + path + ": " + what};
    };
    const bool png = path.ends_with(".png"), ogg = path.ends_with(".ogg");
    if (!png && !ogg) continue;
    auto number = [&](const char* key, std::uint64_t* out) {
      const auto v = info.find(key);
      // A negative or fractional number is treated like a missing one.
      if (v == info.end() || !v->is_number_unsigned()) return false;
      *out = v->get<std::uint64_t>();
      return true;
    };
    std::string bytes;
    if (png) {
      std::uint64_t w = 0, h = 0;
      if (!number("w", &w) || !number("h", &h) || w == 0 || h == 0 || w > 0x7fffffff ||
          h > 0x7fffffff)
        return fail("an image needs \"w\" and \"h\" in pixels");
      bytes = PngStandIn(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    } else {
      std::uint64_t rate = 0, channels = 0, samples = 0;
      if (!number("rate", &rate) || !number("channels", &channels) ||
          !number("samples", &samples) || rate == 0 || rate > 0x7fffffff || channels == 0 ||
          channels > 255)
        return fail("a sound needs \"rate\", \"channels\" and \"samples\"");
      bytes = OggStandIn(static_cast<std::uint32_t>(rate), static_cast<int>(channels), samples);
    }
    const std::filesystem::path file = dir / path;
    std::error_code ec;
    // The error code is not looked at: without the directory the file cannot be opened, and the
    // check after the write reports that.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return fail("cannot write " + file.string());
  }
  return {};
}

}  // namespace hk
