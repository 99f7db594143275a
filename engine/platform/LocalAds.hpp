#pragma once
// An advertising service that needs no network: a banner at the bottom, an interstitial card
// and a rewarded card with a countdown. Its events come from its own worker thread at fixed
// game times; the main loop waits for them at each frame's end, so a run logs the same
// every time.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Ads.hpp"

namespace hk {

class LocalAdService : public AdService {
 public:
  static constexpr double kLoadDelay = 1.0;          // seconds from Load to Loaded
  static constexpr double kInterstitialShown = 3.0;  // the card closes itself after this
  static constexpr double kRewardedCountdown = 5.0;  // then the reward, then closed

  LocalAdService() = default;
  ~LocalAdService() override;
  LocalAdService(const LocalAdService&) = delete;
  LocalAdService& operator=(const LocalAdService&) = delete;

  // Loads asked for from now on fail, for trying what happens when nothing is loaded.
  void SetLoadsFail(bool fail);

  // What is on screen as of the last frame, for a front end that shows the cards itself
  // (SetDrawsCards(false)) rather than in the draw list.
  struct OnScreen {
    bool banner = false;
    bool card = false;  // a full-screen card
    bool rewarded = false;
    int secondsLeft = 0;  // the card's countdown
    bool operator==(const OnScreen&) const = default;
  };
  OnScreen Shown() const;
  void SetDrawsCards(bool draws);

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<Ad> Create(AdFormat format, std::string_view unitId) override;
  void Frame(double time, DrawList* list) override;
  bool CoversScreen() const override;

 private:
  struct Unit;
  class Handle;
  struct Pending {
    double at = 0;
    std::uint64_t seq = 0;
    std::shared_ptr<Unit> unit;  // none: a plain callback
    AdEvent event = AdEvent::Loaded;
    std::function<void()> callback;
  };

  // All under mutex_.
  void Schedule(double delay, std::shared_ptr<Unit> unit, AdEvent event,
                std::function<void()> callback = {});
  void Load(const std::shared_ptr<Unit>& unit);
  void Show(const std::shared_ptr<Unit>& unit);
  void Drop(Unit& unit);
  // On the worker: the state change of one event and its handlers.
  std::vector<std::function<void()>> Raise(Pending& p);
  // Raises every event due by target_, each one's handlers outside the lock.
  void RaiseDue(std::unique_lock<std::mutex>& lock);
  void WorkerLoop();
  void Draw(DrawList& list) const;
  int SecondsLeft(const Unit& unit) const;

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  double now_ = 0;     // the game time of the last frame end
  double target_ = 0;  // the worker raises everything due by this
  bool working_ = false, stop_ = false, loadsFail_ = false, drawsCards_ = true;
  std::uint64_t seq_ = 0;
  std::vector<Pending> queue_;
  std::vector<std::weak_ptr<Unit>> units_;  // in creation order, for drawing
  std::thread worker_;                      // started with the first event
};

}  // namespace hk
