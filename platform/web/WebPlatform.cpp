// The browser platform: what the page is handed (frames, sounds, services) and when.
#include "platform/web/WebPlatform.hpp"

#include <algorithm>
#include <fstream>

#include "engine/audio/SoundFile.hpp"
#include "engine/view/Sprite.hpp"

// The page's side, in js/library.js.
extern "C" {
void hk_js_sprite(int id, const char* name, int shape, float r, float g, float b, float a,
                  const char* label, int w, int h);
void hk_js_text(int id, const char* text);
void hk_js_draw(const float* buffer, int floats);
void hk_js_sound(int op, int voice, const char* name, float volume, int loop);
void hk_js_open_url(const char* url);
void hk_js_share(const char* text, const char* url);
void hk_js_data_written(const char* dir);
void hk_js_log_error(const char* line);
int hk_js_online();
void hk_js_ads(int banner, int card, int rewarded, int secondsLeft);
}

namespace hk {

namespace {

// These numbers cross to the page as the op of hk_js_sound, so both sides have to agree on them.
enum SoundOp { kPlay = 0, kStop = 1, kVolume = 2, kLoop = 3 };

// Not-a-number fails both comparisons and comes out as 0.
float Clamp01(float v) {
  return v > 1 ? 1.f : (v >= 0 ? v : 0.f);
}

}  // namespace

// ----- frames

int WebRenderer::SpriteId(const std::shared_ptr<const SpriteAsset>& sprite) {
  // 0 means no sprite; real ids start at 1 and are not reused, so a replaced asset is described to
  // the page under a new number.
  if (!sprite) return 0;
  auto it = sprites_.find(sprite.get());
  // A new asset at a freed address is a new sprite.
  if (it != sprites_.end() && it->second.first.lock() != sprite) {
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (it == sprites_.end()) {
    const int id = nextSprite_++;
    const SpriteAsset& s = *sprite;
    hk_js_sprite(id, s.name.c_str(), static_cast<int>(s.shape), s.color.r, s.color.g, s.color.b,
                 s.color.a, s.label.c_str(), s.width, s.height);
    it = sprites_.emplace(sprite.get(), std::make_pair(std::weak_ptr(sprite), id)).first;
  }
  return it->second.second;
}

int WebRenderer::TextId(const std::string& text) {
  // try_emplace stores nextText_ only for a text not seen before, so the counter moves on only
  // then.
  auto [it, added] = texts_.try_emplace(text, nextText_);
  if (added) {
    ++nextText_;
    hk_js_text(it->second, text.c_str());
  }
  return it->second;
}

void WebRenderer::Render(const DrawList& list) {
  buffer_.clear();
  // Two items make 7 + 2 * 15 = 37 floats. An item is kind and ref, eight corner coordinates, four
  // colour values and the font size; changing the order or count here means changing the constants
  // and the page's reading too.
  buffer_.reserve(kHeader + list.items.size() * kItemFloats);
  buffer_.insert(buffer_.end(),
                 {static_cast<float>(list.width), static_cast<float>(list.height), list.clear.r,
                  list.clear.g, list.clear.b, list.clear.a, static_cast<float>(list.items.size())});
  for (const DrawItem& item : list.items) {
    const bool text = item.kind == DrawItem::Kind::Text;
    buffer_.push_back(text ? 1.f : 0.f);
    // A new sprite or text is described to the page during packing, before the draw call that
    // refers to it. This happens even when shown_ is off, so ShowLast can hand over such a frame
    // later.
    buffer_.push_back(static_cast<float>(text ? TextId(item.text) : SpriteId(item.sprite)));
    for (const Vec2& c : item.corners) buffer_.insert(buffer_.end(), {c.x, c.y});
    buffer_.insert(buffer_.end(),
                   {item.color.r, item.color.g, item.color.b, item.color.a, item.fontSize});
  }
  if (shown_) hk_js_draw(buffer_.data(), static_cast<int>(buffer_.size()));
}

// Ignores shown_, and does nothing before the first Render, when the buffer is still empty.
void WebRenderer::ShowLast() {
  if (!buffer_.empty()) hk_js_draw(buffer_.data(), static_cast<int>(buffer_.size()));
}

// ----- sound

int WebMixer::Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) {
  // 0 stands for no voice and matches none, as ids start at 1.
  if (!clip) return 0;
  const int id = nextId_++;
  // A voice begun while heard_ is off is kept here but not announced, and SetHeard(true) does not
  // start it on the page afterwards.
  if (heard_) hk_js_sound(kPlay, id, clip->name.c_str(), Clamp01(volume), loop ? 1 : 0);
  voices_.push_back({id, std::move(clip), loop, 0});
  return id;
}

void WebMixer::Stop(int voice) {
  // The voice is removed whether or not it is heard. An unknown or finished voice erases nothing,
  // so the page gets no call.
  if (std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; }) && heard_)
    hk_js_sound(kStop, voice, "", 0, 0);
}

void WebMixer::SetVolume(int voice, float volume) {
  // The volume goes to the page and is not kept in the Voice, so a change made in silence leaves
  // no trace.
  if (IsPlaying(voice) && heard_) hk_js_sound(kVolume, voice, "", Clamp01(volume), 0);
}

void WebMixer::SetLoop(int voice, bool loop) {
  for (Voice& v : voices_)
    if (v.id == voice) {
      v.loop = loop;
      if (heard_) hk_js_sound(kLoop, voice, "", 0, loop ? 1 : 0);
    }
}

bool WebMixer::IsPlaying(int voice) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice; });
}

void WebMixer::Advance(double dt) {
  // AdvanceVoices may remove voices, so their ids are noted first and those gone afterwards are
  // stopped on the page.
  std::vector<int> before;
  for (const Voice& v : voices_) before.push_back(v.id);
  AdvanceVoices(voices_, dt);
  // What game time ended is silenced too: the page's clock may run behind the game's.
  if (!heard_) return;
  for (int id : before)
    if (!IsPlaying(id)) hk_js_sound(kStop, id, "", 0, 0);
}

// ----- the platform

WebPlatform::WebPlatform(std::filesystem::path dataDir, std::filesystem::path resourceRoot)
    : dataDir_(std::move(dataDir)), resourceRoot_(std::move(resourceRoot)) {
  // The page shows the cards over the canvas.
  ads_.SetDrawsCards(false);
  // Gives the page a starting state; after this EndFrame calls it only when what is shown changes.
  hk_js_ads(0, 0, 0, 0);
}

void WebPlatform::PersistentDataWritten(const std::filesystem::path&) {
  // The page is given the whole data folder, whichever file was written.
  hk_js_data_written(dataDir_.c_str());
}

Reachability WebPlatform::InternetReachability() {
  // offline_ wins without asking the page, and any connection is reported as ViaLocalArea.
  return offline_ || !hk_js_online() ? Reachability::NotReachable : Reachability::ViaLocalArea;
}

void WebPlatform::OpenURL(std::string_view url) {
  // The copy adds the terminating zero a string_view may lack. It lives only until the call
  // returns, so the page has to read it during the call.
  hk_js_open_url(std::string(url).c_str());
}

void WebPlatform::Share(std::string_view text, std::string_view url, const std::filesystem::path&) {
  // The page shares the canvas itself: the picture the game asked for is what it shows.
  hk_js_share(std::string(text).c_str(), std::string(url).c_str());
}

void WebPlatform::CaptureScreenshot(const std::filesystem::path& file) {
  // Only noted here; the file appears when EndFrame runs.
  pendingCaptures_.push_back(file);
}

void WebPlatform::LogError(std::string_view line) {
  hk_js_log_error(std::string(line).c_str());
}

std::vector<std::shared_ptr<const SoundClip>> WebPlatform::LoadAllClips(std::string_view folder) {
  SoundFolder found = LoadSoundFolder(resourceRoot_ / std::string(folder), SoundData::DurationOnly);
  // Problems are logged and do not stop the load: the clips that were found are still returned.
  for (const Error& p : found.problems) LogError(p.Message());
  return std::move(found.clips);
}

void WebPlatform::EndFrame(const DrawList&) {
  // The game waits for the file to appear; the picture itself comes from the canvas when it
  // is shared, so a marker is all that is written here.
  for (const auto& file : pendingCaptures_) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "canvas";
  }
  pendingCaptures_.clear();
  if (const LocalAdService::OnScreen shown = ads_.Shown(); shown != adsShown_) {
    adsShown_ = shown;
    hk_js_ads(shown.banner, shown.card, shown.rewarded, shown.secondsLeft);
  }
}

}  // namespace hk
