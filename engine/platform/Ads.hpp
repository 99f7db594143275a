#pragma once
// The advertising service a platform hands out: banner, interstitial and rewarded formats.
// It knows nothing of the game; its events may come from a thread of its own.
#include <functional>
#include <memory>
#include <string_view>

namespace hk {

struct DrawList;

enum class AdFormat { Banner, Interstitial, Rewarded };

enum class AdEvent { Loaded, FailedToLoad, Opening, FailedToShow, UserEarnedReward, Closed };

// One advertisement. Dropping the last handle destroys it.
class Ad {
 public:
  virtual ~Ad() = default;
  // The handler may run on the service's own thread, never on the caller's.
  virtual void On(AdEvent event, std::function<void()> handler) = 0;
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  // A banner shows once loaded; a full-screen format shows only when loaded.
  virtual void Show() = 0;
  // No more events, nothing on screen.
  virtual void Destroy() = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // done runs on the service's thread once it is ready.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<Ad> Create(AdFormat format, std::string_view unitId) = 0;
  // The end of a frame's interface pass at game time `time`: events due by then are raised
  // before this returns; what is on screen goes on top of the list (none: the frame is not
  // drawn).
  virtual void Frame(double time, DrawList* list) = 0;
  // A full-screen card is up: the player's touches go to it, not to the game under it.
  virtual bool CoversScreen() const { return false; }
};

}  // namespace hk
