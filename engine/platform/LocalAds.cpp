// The local advertising service: scheduled events raised by a worker thread, cards drawn
// over the game.
#include "engine/platform/LocalAds.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Time.hpp"
#include "engine/platform/Render.hpp"

// A browser build without threads raises the events on the frame's own thread, in the same
// order and at the same game times.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define HK_ADS_INLINE 1
#else
// Defined as 0 or 1 so that plain conditions can test it and both paths are compiled in every
// build.
#define HK_ADS_INLINE 0
#endif

namespace hk {

// Guarded by the service's mutex_. The handle and queued events share ownership, while units_ only
// holds weak pointers.
struct LocalAdService::Unit {
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  bool loaded = false, loading = false, wantShow = false, showing = false, destroyed = false;
  double shownAt = 0;
  std::map<AdEvent, std::vector<std::function<void()>>> handlers;
};

class LocalAdService::Handle : public Ad {
 public:
  Handle(LocalAdService& service, std::shared_ptr<Unit> unit)
      : service_(service), unit_(std::move(unit)) {}
  // Dropping the handle also removes its queued events, which would otherwise keep the unit alive.
  // The handle keeps a reference to the service, so the service must outlive it.
  ~Handle() override { Destroy(); }

  void On(AdEvent event, std::function<void()> handler) override {
    std::lock_guard lock(service_.mutex_);
    if (!unit_->destroyed) unit_->handlers[event].push_back(std::move(handler));
  }
  void Load() override {
    std::lock_guard lock(service_.mutex_);
    service_.Load(unit_);
  }
  bool IsLoaded() const override {
    std::lock_guard lock(service_.mutex_);
    return unit_->loaded;
  }
  void Show() override {
    std::lock_guard lock(service_.mutex_);
    service_.Show(unit_);
  }
  void Destroy() override {
    std::lock_guard lock(service_.mutex_);
    service_.Drop(*unit_);
  }

 private:
  LocalAdService& service_;
  std::shared_ptr<Unit> unit_;
};

LocalAdService::~LocalAdService() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void LocalAdService::SetLoadsFail(bool fail) {
  std::lock_guard lock(mutex_);
  loadsFail_ = fail;
}

void LocalAdService::Initialize(std::function<void()> done) {
  std::lock_guard lock(mutex_);
  // Without a unit the event value is ignored and Raise returns the callback itself. It runs
  // during a later Frame, not inside this call.
  Schedule(0, nullptr, AdEvent::Loaded, std::move(done));
}

std::shared_ptr<Ad> LocalAdService::Create(AdFormat format, std::string_view unitId) {
  auto unit = std::make_shared<Unit>();
  unit->format = format;
  unit->unitId = unitId;
  std::lock_guard lock(mutex_);
  std::erase_if(units_, [](const std::weak_ptr<Unit>& u) { return u.expired(); });
  units_.push_back(unit);
  return std::make_shared<Handle>(*this, std::move(unit));
}

// The caller holds mutex_. The delay counts from the time of the latest Frame, and seq_ keeps
// events with equal times in order. The worker starts with the first event scheduled.
void LocalAdService::Schedule(double delay, std::shared_ptr<Unit> unit, AdEvent event,
                              std::function<void()> callback) {
  queue_.push_back({now_ + delay, seq_++, std::move(unit), event, std::move(callback)});
  if (!HK_ADS_INLINE && !worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void LocalAdService::Load(const std::shared_ptr<Unit>& unit) {
  if (unit->destroyed || unit->loaded || unit->loading) return;
  unit->loading = true;
  // The outcome is fixed when the load is requested; a later SetLoadsFail does not change a load
  // already queued.
  Schedule(kLoadDelay, unit, loadsFail_ ? AdEvent::FailedToLoad : AdEvent::Loaded);
}

void LocalAdService::Show(const std::shared_ptr<Unit>& unit) {
  if (unit->destroyed) return;
  if (unit->format == AdFormat::Banner) {
    // A banner may be shown before it has loaded: the wish is kept and drawing begins once loaded
    // is set.
    unit->wantShow = true;
    return;
  }
  if (!unit->loaded || unit->showing) {
    // A refused rewarded advertisement reports the failure, while a refused interstitial stays
    // silent.
    if (unit->format == AdFormat::Rewarded) Schedule(0, unit, AdEvent::FailedToShow);
    return;
  }
  unit->loaded = false;  // each full-screen advertisement is seen once
  unit->showing = true;
  unit->shownAt = now_;
  Schedule(0, unit, AdEvent::Opening);
  if (unit->format == AdFormat::Interstitial) {
    Schedule(kInterstitialShown, unit, AdEvent::Closed);
  } else {
    Schedule(kRewardedCountdown, unit, AdEvent::UserEarnedReward);
    // Both events fall due at the same time, so the scheduling order is what delivers the reward
    // before the close.
    Schedule(kRewardedCountdown, unit, AdEvent::Closed);
  }
}

void LocalAdService::Drop(Unit& unit) {
  unit.destroyed = true;
  unit.showing = false;
  unit.handlers.clear();
  // The calling handle still owns the unit, so releasing the queue's shares cannot free it here.
  std::erase_if(queue_, [&](const Pending& p) { return p.unit.get() == &unit; });
}

// Runs under mutex_ and updates the unit before its handlers run, so a Loaded handler already sees
// IsLoaded return true. The handlers are returned as a copy, since one of them may call On and
// change the stored list.
std::vector<std::function<void()>> LocalAdService::Raise(Pending& p) {
  if (!p.unit) return {std::move(p.callback)};
  Unit& u = *p.unit;
  switch (p.event) {
    case AdEvent::Loaded:
      u.loading = false;
      u.loaded = true;
      break;
    case AdEvent::FailedToLoad:
      u.loading = false;
      break;
    case AdEvent::Closed:
      u.showing = false;
      break;
    default:
      break;
  }
  auto found = u.handlers.find(p.event);
  if (found == u.handlers.end()) return {};
  return found->second;
}

void LocalAdService::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || working_; });
    if (stop_) return;
    RaiseDue(lock);
    // Cleared only after RaiseDue has emptied the queue of due events, as this is what lets the
    // waiting Frame go on.
    working_ = false;
    done_.notify_all();
  }
}

// Enters and leaves with the lock held. The queue is searched afresh on each pass because handlers
// may add or remove events: a Show called from a Loaded handler in the frame at time 10 queues
// Opening at 10, which is raised in this same call.
void LocalAdService::RaiseDue(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    // Earliest first; equal times in the order they were scheduled.
    auto next = std::min_element(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
      return a.at < b.at || (a.at == b.at && a.seq < b.seq);
    });
    if (next == queue_.end() || next->at > target_ + kTimeSlack) break;
    Pending p = std::move(*next);
    queue_.erase(next);
    auto handlers = Raise(p);
    // Handlers may call Load, Show or Destroy, which take the same non-recursive mutex and would
    // deadlock if it were still held.
    lock.unlock();
    for (auto& h : handlers)
      if (h) h();
    // The copies and the event are released before locking again: they may hold the last handle of
    // an advertisement, whose destructor takes the mutex.
    handlers.clear();
    p = Pending{};
    lock.lock();
  }
}

void LocalAdService::Frame(double time, DrawList* list) {
  std::unique_lock lock(mutex_);
  // Set before events are raised, so that delays started by handlers count from this frame. An
  // event due at 10.1 but raised in the frame at 10.5 schedules its followers from 10.5.
  now_ = time;
  target_ = time;
  const bool due = std::any_of(queue_.begin(), queue_.end(),
                               [&](const Pending& p) { return p.at <= time + kTimeSlack; });
  if (due && HK_ADS_INLINE) {
    RaiseDue(lock);
  } else if (due) {
    working_ = true;
    wake_.notify_all();
    // Waiting releases the mutex for the worker and holds the frame until every due handler has
    // returned. A handler must therefore not wait for the frame's thread.
    done_.wait(lock, [&] { return !working_; });
  }
  if (list) Draw(*list);
}

namespace {

DrawItem Box(float x0, float y0, float x1, float y1, Color color = {}) {
  DrawItem item;
  // With y growing downwards the corners run bottom left, bottom right, top right, top left.
  item.corners[0] = {x0, y1};
  item.corners[1] = {x1, y1};
  item.corners[2] = {x1, y0};
  item.corners[3] = {x0, y0};
  item.color = color;
  return item;
}

DrawItem Label(DrawItem box, std::string text, float size, Color color) {
  box.kind = DrawItem::Kind::Text;
  box.text = std::move(text);
  box.fontSize = size;
  box.color = color;
  return box;
}

}  // namespace

bool LocalAdService::CoversScreen() const {
  std::lock_guard lock(mutex_);
  for (const auto& weak : units_) {
    const auto u = weak.lock();
    // Banners never set showing, so they leave the game's touches alone.
    if (u && !u->destroyed && u->showing) return true;
  }
  return false;
}

void LocalAdService::SetDrawsCards(bool draws) {
  std::lock_guard lock(mutex_);
  drawsCards_ = draws;
}

LocalAdService::OnScreen LocalAdService::Shown() const {
  std::lock_guard lock(mutex_);
  OnScreen shown;
  for (const auto& weak : units_) {
    auto u = weak.lock();
    if (!u || u->destroyed) continue;
    // Tested before the card check below skips the rest, so a banner created after the card's unit
    // is still found.
    if (u->format == AdFormat::Banner && u->loaded && u->wantShow) shown.banner = true;
    if (!u->showing || shown.card) continue;
    shown.card = true;
    shown.rewarded = u->format == AdFormat::Rewarded;
    shown.secondsLeft = SecondsLeft(*u);
  }
  return shown;
}

int LocalAdService::SecondsLeft(const Unit& u) const {
  const double length = u.format == AdFormat::Rewarded ? kRewardedCountdown : kInterstitialShown;
  // Rounds up, so 1.5 seconds left reads 2. The small subtraction keeps 2.0000001, a rounding
  // error, from reading 3, and a late frame gives 0 rather than a negative number.
  return std::max(0, static_cast<int>(std::ceil(length - (now_ - u.shownAt) - 1e-6)));
}

void LocalAdService::Draw(DrawList& list) const {
  // Only the drawing is switched off; events, Shown and CoversScreen work as before.
  if (!drawsCards_) return;
  const auto w = static_cast<float>(list.width), h = static_cast<float>(list.height);
  const Color ink{0.2f, 0.2f, 0.25f, 1}, paper{0.96f, 0.96f, 0.9f, 1};
  for (const auto& weak : units_) {
    auto u = weak.lock();
    if (!u || u->destroyed || u->format != AdFormat::Banner || !u->loaded || !u->wantShow) continue;
    // The full-width banner, as tall as a phone's standard one at this width.
    const float bh = std::round(w * 50.0f / 320.0f);
    // At a width of 1080 the height is 168.75, rounded to 169, so the strip fills the lowest 169
    // pixels.
    list.items.push_back(Box(0, h - bh, w, h, paper));
    list.items.push_back(Label(list.items.back(), "Advertisement", bh * 0.35f, ink));
  }
  // A second pass, so that cards lie over all banners whatever the order of creation.
  for (const auto& weak : units_) {
    auto u = weak.lock();
    if (!u || u->destroyed || !u->showing) continue;
    list.items.push_back(Box(0, 0, w, h, {0, 0, 0, 0.8f}));
    // On a 1000 by 2000 screen the card spans x 100 to 900 and y 600 to 1400, with the title above
    // y 1000 and the countdown below.
    const float m = w * 0.1f, top = h * 0.3f, bottom = h * 0.7f;
    list.items.push_back(Box(m, top, w - m, bottom, paper));
    const bool rewarded = u->format == AdFormat::Rewarded;
    const float size = w * 0.06f;
    list.items.push_back(Label(Box(m, top, w - m, top + (bottom - top) * 0.5f),
                               rewarded ? "Rewarded video" : "Advertisement", size, ink));
    const int left = SecondsLeft(*u);
    list.items.push_back(Label(Box(m, top + (bottom - top) * 0.5f, w - m, bottom),
                               std::to_string(left), size * 1.5f, ink));
  }
}

}  // namespace hk
