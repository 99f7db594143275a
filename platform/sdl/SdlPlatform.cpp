// The desktop platform: the window, its services, the end of a frame.
#include "platform/sdl/SdlPlatform.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/audio/SoundFile.hpp"

namespace hk {

namespace {

// The display SDL was told to use, or found in the environment.
bool DisplayNamed() {
  // A variable that is set but empty counts as not set.
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// Meaningful only after SDL_Init, as it looks at the driver SDL chose.
bool NoDisplay() {
  // SDL falls back to an invisible offscreen window without a display; that is only wanted
  // when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return invisible && !(asked && *asked);
}

// Takes the first preferred locale's language in lower case, the form Share compares with "ja".
// The list is one allocation, so a single SDL_free releases it.
std::string PreferredLanguage() {
  std::string lang;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) lang = locales[0].language;
    SDL_free(locales);
  }
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // No locale (LANG=C, say): the game's other language.
  return lang.empty() ? "en" : lang;
}

}  // namespace

// Builds the platform in stages. A missing display, window, renderer or save folder ends it with
// an error, and the destructor then takes down whatever was already made. Trouble with the font or
// the audio device only adds a warning, and the game runs without text or sound.
Result<std::unique_ptr<SdlPlatform>> SdlPlatform::Open(const SdlWindowOptions& o) {
  auto fail = [](std::string why) { return Error{"", std::move(why)}; };
  // Fingers arrive as finger events; the mouse copies SDL would make of them would be a
  // second pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  const char* noDisplay =
      "no display to open a window on (DISPLAY is not set); `xvfb-run -a hitokoma play ...` "
      "gives it one, `hitokoma run` plays without one";
  // Asked before SDL looks: its search through the video drivers is noisy on stderr.
  if (!DisplayNamed()) return fail(noDisplay);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("cannot open a window: ").append(SDL_GetError()));
  // Created only once SDL_Init has succeeded, since from here on each early return runs the
  // destructor and with it SDL_Quit.
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  if (NoDisplay()) return fail(noDisplay);

  int w = std::max(o.window.width, 16), h = std::max(o.window.height, 16);
  // A window taller than the screen would lose its bottom, where the inventory is.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
      (w > usable.w || h > usable.h)) {
    // One factor for both sides keeps the shape, and 0.95 leaves a margin. A 540 x 960 window on
    // 1366 x 728 usable gets k = 0.95 * 0.758 = 0.72 and becomes 389 x 691.
    const double k =
        0.95 * std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
    w = std::max(16, static_cast<int>(w * k));
    h = std::max(16, static_cast<int>(h * k));
  }
  p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p->window_) return fail(std::string("cannot open a window: ").append(SDL_GetError()));
  SDL_SetWindowMinimumSize(p->window_, 90, 160);
  // No vsync: the frames are paced to the game's own rate.
  p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_TARGETTEXTURE);
  // Second try with SDL's software renderer, for machines where no driver offers render targets.
  if (!p->sdlRenderer_) p->sdlRenderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!p->sdlRenderer_)
    return fail(std::string("cannot draw in the window: ").append(SDL_GetError()));

  auto found = FindFont(o.font);
  std::optional<FontFace> face;
  if (!found.Ok()) {
    p->warnings_.push_back("no font (" + found.Error().what + "): texts are not drawn");
    // An empty face, so that the renderer below can still be built from *face.
    face = FontFace{};
  } else if (face = found.Value(); !face->japanese && o.font.empty()) {
    // Only for the default font: one named by the user is taken as it is, and FindFont reports
    // japanese as false for a font given as a file.
    p->warnings_.push_back(
        "no font with Japanese found (fonts-ipafont-gothic or fonts-noto-cjk has one); "
        "Japanese text shows as boxes in " +
        face->file);
  }
  p->renderer_ = std::make_unique<SdlRenderer>(p->sdlRenderer_, *face);
  if (!p->renderer_->FontError().empty())
    p->warnings_.push_back(p->renderer_->FontError() + ": texts are not drawn");

  p->mixer_ = std::make_unique<SdlMixer>();
  if (!p->mixer_->Open()) p->warnings_.push_back(p->mixer_->Error() + "; the game plays silently");

  p->fixedScreen_ = o.fixedScreen;
  p->resourceRoot_ = o.resourceRoot;
  p->offline_ = o.offline;
  p->language_ = o.language.empty() ? PreferredLanguage() : o.language;
  if (!o.dataDir.empty()) {
    p->dataDir_ = o.dataDir;
  } else {
    // SDL allocates this string, so it is copied into dataDir_ and then freed.
    char* pref = SDL_GetPrefPath("", "hitokoma");
    if (!pref) return fail(std::string("no folder for the save file: ").append(SDL_GetError()));
    p->dataDir_ = pref;
    SDL_free(pref);
  }
  p->Present();  // the map from pointer to screen is known from the start
  return p;
}

// The order matters: the mixer closes its audio and the renderer goes while SDL and the SDL
// renderer it was given still exist. Window and renderer may be null when Open failed halfway.
SdlPlatform::~SdlPlatform() {
  mixer_.reset();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// A string_view need not end in a null character, so SDL gets the stored copy.
void SdlPlatform::OpenURL(std::string_view url) {
  openedUrls.emplace_back(url);
  SDL_OpenURL(openedUrls.back().c_str());
}

// Only the text and the url go to the clipboard; an image is named by its path on the notice's
// second line.
void SdlPlatform::Share(std::string_view text, std::string_view url,
                        const std::filesystem::path& image) {
  clipboard.assign(text).append(url);
  SDL_SetClipboardText(clipboard.c_str());
  std::string message =
      language_ == "ja" ? "クリップボードにコピーしました" : "Copied to the clipboard";
  if (!image.empty()) message.append("\n").append(image.string());
  ShowNotice(std::move(message));
}

// Only queues the file; the next EndFrame writes it and adds it to captures if that worked.
void SdlPlatform::CaptureScreenshot(const std::filesystem::path& file) {
  pendingCaptures_.push_back(file);
}

// Problems are logged and do not stop the load: the clips that were found are still returned.
std::vector<std::shared_ptr<const SoundClip>> SdlPlatform::LoadAllClips(std::string_view folder) {
  SoundFolder found = LoadSoundFolder(resourceRoot_ / std::string(folder), SoundData::Decode);
  for (const Error& p : found.problems) LogError(p.Message());
  // A member of a local is not moved implicitly, so without std::move the vector would be copied.
  return std::move(found.clips);
}

// A fixed screen wins over the window. Otherwise the size is the 9:16 part of the drawable in
// pixels, 608 x 1080 for 1920 x 1080, with the window's size standing in when the renderer reports
// none.
ScreenSize SdlPlatform::GetScreenSize() {
  if (fixedScreen_) return *fixedScreen_;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0)
    SDL_GetWindowSize(window_, &w, &h);
  // A minimised window has next to no drawable: the game keeps the screen it had.
  if (w < 16 || h < 16) return lastScreen_;
  const PixelRect area = GameArea(w, h);
  lastScreen_ = {area.w, area.h};
  return lastScreen_;
}

void SdlPlatform::EndFrame(const DrawList&) {
  for (const auto& file : pendingCaptures_) {
    if (Status written = renderer_->WritePng(file); written.Ok())
      captures.push_back(file);
    else
      LogError(written.Error().what);
  }
  // Cleared whether or not the writes worked, so a failed capture is logged once and not tried
  // again.
  pendingCaptures_.clear();
  Present();
}

// Drains SDL's queue into the pointer, in game coordinates, using the map from the last Present.
// Returns false once the window has been closed.
bool SdlPlatform::PumpEvents() {
  SDL_Event e;
  auto button = [](Uint8 b) -> std::optional<PointerInput::Button> {
    switch (b) {
      case SDL_BUTTON_LEFT:
        return PointerInput::Button::Primary;
      case SDL_BUTTON_RIGHT:
        return PointerInput::Button::Secondary;
      case SDL_BUTTON_MIDDLE:
        return PointerInput::Button::Middle;
      default:
        return std::nullopt;
    }
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        break;
      case SDL_MOUSEMOTION:
        // Works beside the hint set in Open: a mouse event made from a touch would move the
        // pointer a second time.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointer_.Move(
              map_.ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto b = button(e.button.button);
        // Side buttons have no counterpart in the game and are dropped here.
        if (!b || e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 at = map_.ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN)
          pointer_.Down(*b, at);
        else
          pointer_.Up(*b, at);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the pointer until it lifts; others are not seen.
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
        if (id != finger_) break;
        // Finger positions run from 0 to 1 across the window, while ToGame takes window points:
        // 0.5 in a 540 wide window is 270.
        const Vec2 at = map_.ToGame(e.tfinger.x * static_cast<float>(map_.windowW),
                                    e.tfinger.y * static_cast<float>(map_.windowH));
        if (e.type == SDL_FINGERDOWN) {
          pointer_.Down(PointerInput::Button::Primary, at);
        } else if (e.type == SDL_FINGERMOTION) {
          pointer_.Move(at);
        } else {
          pointer_.Up(PointerInput::Button::Primary, at);
          // A second finger still resting on the screen does not take over; the next one to go
          // down becomes the pointer.
          finger_ = -1;
        }
        break;
      }
      default:
        break;
    }
  }
  // closed_ is not reset here, so later calls cancel the pointer and return false as well.
  if (closed_) pointer_.Cancel();
  return !closed_;
}

// Replaces any notice on show. The end time is in real milliseconds, not game time, and a negative
// duration counts as zero, so such a notice is not drawn.
void SdlPlatform::ShowNotice(std::string text, double seconds) {
  notice = std::move(text);
  noticeUntil_ = SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(0.0, seconds) * 1000);
}

// Replaces the whole list; an empty one takes the panel away.
void SdlPlatform::SetProblems(std::vector<std::string> lines) {
  problems_ = std::move(lines);
}

// Works out where the picture goes, stores that for the pointer, then draws the picture and
// overlays and shows them. Open calls it once so that map_ is filled before the first event.
void SdlPlatform::Present() {
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
  SDL_GetWindowSize(window_, &ww, &wh);
  const ScreenSize game = GetScreenSize();
  // The frame's own size counts when there is one, since it can differ from the current screen
  // size after a resize; before the first frame the screen size is used.
  const int fw = renderer_->FrameWidth() > 0 ? renderer_->FrameWidth() : game.width;
  const int fh = renderer_->FrameHeight() > 0 ? renderer_->FrameHeight() : game.height;
  const PixelRect shown = FitInside(GameArea(ow, oh), fw, fh);
  // Rebuilt at each Present, so pointer events are mapped through the layout last put on the
  // window.
  map_ = {std::max(ww, 1), std::max(wh, 1), std::max(ow, 1), std::max(oh, 1), shown, fw, fh};

  // Back to the window itself, in case a texture is still the target. Clearing to black also
  // paints the bars around the picture.
  SDL_SetRenderTarget(sdlRenderer_, nullptr);
  SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
  SDL_RenderClear(sdlRenderer_);
  if (SDL_Texture* frame = renderer_->Frame()) {
    const SDL_Rect dst{shown.x, shown.y, shown.w, shown.h};
    // Copied without blending, so alpha in the frame does not let the black show through.
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(sdlRenderer_, frame, nullptr, &dst);
  }
  DrawOverlays(shown);
  SDL_RenderPresent(sdlRenderer_);
}

void SdlPlatform::DrawOverlays(const PixelRect& shown) {
  // Present turned blending off for its copy; the panels below are partly transparent and need it
  // on.
  SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
  const float unit = static_cast<float>(shown.h) / 960.0f;  // one pixel of the default window
  // Sizes follow the height of the picture, with floors that keep small windows readable: at 1080
  // high, unit is 1.125, pad 13 and the problem text 20.25 pixels.
  const int pad = std::max(4, static_cast<int>(12 * unit));
  if (!problems_.empty()) {
    std::string text;
    for (const auto& line : problems_) {
      if (!text.empty()) text.push_back('\n');
      text += line;
    }
    const float px = std::max(10.0f, 18 * unit);
    const int wrap = std::max(40, shown.w - 2 * pad);
    int tw = 0, th = 0;
    // Measured first, because the panel has to be filled before the text is drawn over it.
    renderer_->TextSize(text, px, wrap, true, &tw, &th);
    const SDL_Rect panel{shown.x, shown.y, shown.w, std::min(shown.h, th + 2 * pad)};
    SDL_SetRenderDrawColor(sdlRenderer_, 60, 10, 20, 225);
    SDL_RenderFillRect(sdlRenderer_, &panel);
    renderer_->DrawText(text, px, static_cast<float>(shown.x + pad),
                        static_cast<float>(shown.y + pad), {1, 0.93f, 0.9f, 1}, wrap, true);
  }
  // An expired notice keeps its text and is just not drawn.
  if (!notice.empty() && SDL_GetTicks64() < noticeUntil_) {
    const float px = std::max(10.0f, 22 * unit);
    // Four pads less than the picture: the box adds one on each side of the text, which leaves one
    // free at either edge.
    const int wrap = std::max(40, shown.w - 4 * pad);
    int tw = 0, th = 0;
    renderer_->TextSize(notice, px, wrap, false, &tw, &th);
    const float cx = static_cast<float>(shown.x) + static_cast<float>(shown.w) / 2;
    // The box is centred 78% of the way down, at y = 842 in a picture 1080 high.
    const float cy = static_cast<float>(shown.y) + static_cast<float>(shown.h) * 0.78f;
    const SDL_Rect box{static_cast<int>(cx) - tw / 2 - pad, static_cast<int>(cy) - th / 2 - pad,
                       tw + 2 * pad, th + 2 * pad};
    SDL_SetRenderDrawColor(sdlRenderer_, 46, 42, 54, 230);
    SDL_RenderFillRect(sdlRenderer_, &box);
    renderer_->DrawText(notice, px, cx, cy, {1, 0.97f, 0.93f, 1}, wrap);
  }
}

}  // namespace hk
