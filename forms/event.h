// Event: the listeners a host attaches to a notification with `event += callable`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Forms {

/// An ordered list of listeners, called in the order they were attached.
/// A listener attached with += stays for the event's life; one attached with
/// Attach stays while the Subscription it returns lives, so an object that
/// dies before the event (a view of a box) takes its listener with it.
///
/// Invariants: every slot's id is unique and the ids rise along the list;
/// detached_ counts the slots a detach during a call marked dead, which the
/// last call in progress removes. Each slot lives on the heap, so neither an
/// attach (which may move the list) nor a detach during a call moves or
/// destroys a listener while it runs.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  /// A listener's place in the list; detaches it when destroyed. The event
  /// must outlive it.
  class Subscription {
   public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept
        : event_(std::exchange(other.event_, nullptr)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        reset();
        event_ = std::exchange(other.event_, nullptr);
        id_ = other.id_;
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Detaches the listener now.
    void reset() {
      if (event_ != nullptr) std::exchange(event_, nullptr)->detach(id_);
    }

   private:
    friend class Event;
    Subscription(const Event* event, uint64_t id) : event_(event), id_(id) {}
    const Event* event_ = nullptr;
    uint64_t id_ = 0;
  };

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Event& operator+=(Handler handler) {
    slots_.push_back(std::make_unique<Slot>(Slot{nextId_++, std::move(handler), true}));
    return *this;
  }
  /// Attaches handler until the returned subscription ends.
  [[nodiscard]] Subscription Attach(Handler handler) {
    const uint64_t id = nextId_++;
    slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
    return Subscription(this, id);
  }

  /// Calls every listener. A listener attached during the call is first called
  /// next time, one detached during it is not called any more.
  void operator()(Args... args) const {
    const Calling calling(*this);
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Slot& slot = *slots_[i];
      if (slot.live) slot.handler(args...);
    }
  }

  std::size_t size() const { return slots_.size() - detached_; }
  bool empty() const { return size() == 0; }

 private:
  struct Slot {
    uint64_t id;
    Handler handler;
    bool live;  ///< false once detached during a call
  };

  /// Counts a call in progress; the last one to end removes the slots
  /// detached meanwhile.
  class Calling {
   public:
    explicit Calling(const Event& event) : event_(event) { ++event_.calling_; }
    ~Calling() {
      if (--event_.calling_ == 0 && event_.detached_ != 0) {
        std::erase_if(event_.slots_, [](const std::unique_ptr<Slot>& s) { return !s->live; });
        event_.detached_ = 0;
      }
    }
    Calling(const Calling&) = delete;
    Calling& operator=(const Calling&) = delete;

   private:
    const Event& event_;
  };

  /// Removes the listener with this id; during a call only marks it dead.
  void detach(uint64_t id) const {
    const auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                                     [](const std::unique_ptr<Slot>& s, uint64_t want) { return s->id < want; });
    if (it == slots_.end() || (*it)->id != id) return;
    if (calling_ == 0) {
      slots_.erase(it);
    } else if ((*it)->live) {
      (*it)->live = false;
      ++detached_;
    }
  }

  // Mutable: a call and a detach are bookkeeping of who listens, not a change
  // of what the event is.
  mutable std::vector<std::unique_ptr<Slot>> slots_;
  mutable std::size_t detached_ = 0;
  mutable int calling_ = 0;
  uint64_t nextId_ = 1;
};

}  // namespace Forms
