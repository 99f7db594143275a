// Routines: started on a behaviour, resumed at step 6 of the frame.
#include <algorithm>

#include "engine/base/Time.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// Runs coroutines belonging to behaviours. Start resumes a routine at once; each wait then records
// a wake time and the current frame in the promise, and Step compares both with the scene's clock
// to decide whom to resume. StopAll and errors merely flag an entry, and Compact later destroys
// the flagged, finished and ownerless ones.
void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wakeTime = p.scheduler ? p.scheduler->Now() + seconds : 0;
  p.suspendFrame = p.scheduler ? p.scheduler->Frame() : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wakeTime = p.scheduler ? p.scheduler->Now() : 0;
  p.suspendFrame = p.scheduler ? p.scheduler->Frame() : 0;
}

double RoutineScheduler::Now() const {
  return scene_.Time();
}
long long RoutineScheduler::Frame() const {
  return scene_.FrameCount();
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
    return !e->stopped && !e->routine.Done() && e->owner;
  }));
}

void RoutineScheduler::Start(SceneBehaviour& owner, Routine routine) {
  if (!routine.Valid()) return;
  if (!owner.Object().ActiveInHierarchy()) {
    scene_.LogError("cannot start a routine on " + owner.DebugName() + ": its object is inactive");
    return;
  }
  routine.handle().promise().scheduler = this;
  // Each Entry has its own allocation, so the reference held by Resume stays valid when the
  // routine starts others and the vector grows.
  entries_.push_back(
      std::make_unique<Entry>(Entry{Ref<SceneBehaviour>(owner), &owner, std::move(routine)}));
  ++perOwner_[&owner];
  Resume(*entries_.back());
}

void RoutineScheduler::StopAll(const SceneBehaviour& owner) {
  // The per-owner count spares the scan for behaviours that have no entries.
  if (!perOwner_.contains(&owner)) return;
  for (auto& e : entries_)
    if (e->owner.Get() == &owner) e->stopped = true;
}

void RoutineScheduler::Resume(Entry& e) {
  SceneBehaviour* owner = e.owner.Get();
  if (!owner || e.stopped || e.routine.Done()) {
    e.stopped = true;
    return;
  }
  e.running = true;
  auto h = e.routine.handle();
  h.resume();
  e.running = false;
  // The promise stored whatever escaped the coroutine; it is reported here and the routine ends,
  // while the others carry on.
  if (auto err = h.promise().error) {
    h.promise().error = nullptr;
    e.stopped = true;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      scene_.ReportError(owner, "a routine", ex.what());
    } catch (...) {
      scene_.ReportError(owner, "a routine", "unknown exception");
    }
  }
}

void RoutineScheduler::Step() {
  const size_t n = entries_.size();  // routines started in this step wait for the next frame
  const double now = Now();
  const long long frame = Frame();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.routine.Done() || !e.owner) continue;
    auto& p = e.routine.handle().promise();
    // A wait begun in frame 10 ends in frame 11 at the earliest, even WaitSeconds(0).
    if (p.suspendFrame >= frame) continue;
    // WaitSeconds(1) begun at time 2 has wakeTime 3; the slack absorbs rounding in the summed
    // frame times.
    if (now + kTimeSlack < p.wakeTime) continue;
    Resume(e);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
    // A coroutine must not be destroyed while it is executing, so a running entry stays even if
    // stopped.
    if (e->running || !(e->stopped || e->routine.Done() || !e->owner)) return false;
    if (auto it = perOwner_.find(e->ownerKey); it != perOwner_.end() && --it->second == 0)
      perOwner_.erase(it);
    return true;
  });
}

}  // namespace hk
