#pragma once
// Ref<T>: the only way game code holds an object or a behaviour. It never dangles: once the
// target is gone it compares equal to none, and using it throws MissingReference, which the
// engine catches at every call into game code and reports as one log line.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace hk {

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shared between a target and every Ref to it; outlives the target.
struct LifeToken {
  bool alive = true;
  std::string what;  // filled when the target dies, for error messages
};

// Base of everything a Ref can point at.
class Lifetime {
 public:
  Lifetime() : life_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& Token() const { return life_; }
  // How messages name it: `object "Stage/Door"`, `Gimmick on "Stage/Door"`.
  virtual std::string DebugName() const = 0;

 protected:
  void MarkDead() {
    if (!life_->alive) return;
    life_->what = DebugName();
    life_->alive = false;
  }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->Token() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_) {}

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNone() const { return Get() == nullptr; }
  // It was set, and its target has been destroyed since (a Ref never set is not).
  bool Destroyed() const { return life_ && !life_->alive; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  bool operator==(std::nullptr_t) const { return IsNone(); }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
  }
  bool operator==(const T* p) const { return Get() == p; }

  void Reset() { *this = Ref(); }

 private:
  template <class U>
  friend class Ref;

  T& Checked() const {
    if (T* p = Get()) return *p;
    if (life_) throw MissingReference("reference to " + life_->what + ", which was destroyed");
    throw MissingReference("reference that was never set");
  }

  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

// dynamic_cast for Refs: none when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace hk
