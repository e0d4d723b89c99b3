// Event: the listeners a host attaches to a notification with `event += callable`.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Forms {

/// An ordered list of listeners, called in the order they were attached.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event& operator+=(Handler handler) {
    handlers_.push_back(std::move(handler));
    return *this;
  }

  /// Calls every listener. A listener attached during the call is first called
  /// next time; each listener runs from a copy, so attaching (which may move the
  /// list) cannot pull a running listener from under itself.
  void operator()(Args... args) const {
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Handler handler = handlers_[i];
      handler(args...);
    }
  }

  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace Forms
