#pragma once
// Where a scene keeps its routines and resumes them each frame.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class Scene;

// Runs the routines of all behaviours, in the order they were started.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Scene& scene) : scene_(scene) {}

  void Start(SceneBehaviour& owner, Routine routine);
  void StopAll(const SceneBehaviour& owner);
  // Step 6 of the frame: resume every routine whose wait is over.
  void Step();
  // Drops the routines of destroyed owners.
  void Purge() { Compact(); }
  double Now() const;
  long long Frame() const;
  size_t Count() const;

 private:
  struct Entry {
    Ref<SceneBehaviour> owner;
    const SceneBehaviour* ownerKey;  // still there once the owner is gone
    Routine routine;
    bool stopped = false;
    bool running = false;
  };
  void Resume(Entry& e);
  void Compact();

  Scene& scene_;
  std::vector<std::unique_ptr<Entry>> entries_;
  // Entries per owner: switching off a screen of objects that run nothing scans nothing.
  std::unordered_map<const SceneBehaviour*, int> perOwner_;
};

}  // namespace hk
