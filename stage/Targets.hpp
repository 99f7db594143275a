#pragma once
// What the game manager asks of a gimmick kind: a drop target is offered the item let go over
// it, a tap target is told of a press on it. Each kind keeps its own condition behind them;
// which kind a tag names is in stage/TargetKinds.hpp.
namespace hk {

class DropTarget {
 public:
  // True when it took the item over it (and has started its own action).
  virtual bool MouseRelease() = 0;

 protected:
  ~DropTarget() = default;
};

class TapTarget {
 public:
  // Fires the kind's tap reaction when the kind's condition allows it.
  virtual void OnTap() = 0;

 protected:
  ~TapTarget() = default;
};

}  // namespace hk
