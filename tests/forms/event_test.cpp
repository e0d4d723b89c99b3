// Event: listeners called in order, attached and detached while the event is being called.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "forms/event.h"

namespace {

using Changed = Forms::Event<int>;

TEST(Event, ListenersComeInOrderAndLeaveWithTheirSubscription) {
  Changed event;
  std::string seen;
  event += [&seen](int v) { seen += "a" + std::to_string(v); };
  {
    const Changed::Subscription b = event.Attach([&seen](int v) { seen += "b" + std::to_string(v); });
    event(1);
    EXPECT_EQ(event.size(), 2U);
  }
  event(2);
  EXPECT_EQ(seen, "a1b1a2");
  EXPECT_EQ(event.size(), 1U);
}

// A listener may attach another (first called next time), detach a later one
// (not called any more) or detach itself (it finishes its call whole).
TEST(Event, ListenersChangeTheListWhileItIsCalled) {
  Changed event;
  std::string seen;
  std::optional<Changed::Subscription> later;
  std::optional<Changed::Subscription> self;
  std::optional<Changed::Subscription> added;
  event += [&](int) {
    seen += "1";
    if (later) later->reset();
    if (!added) added = event.Attach([&seen](int) { seen += "+"; });
  };
  self = event.Attach([&](int) {
    const std::string mine = "2";  // state of the running listener, read after it detaches itself
    self->reset();
    seen += mine;
  });
  later = event.Attach([&seen](int) { seen += "3"; });
  event(0);
  EXPECT_EQ(seen, "12");
  event(0);
  EXPECT_EQ(seen, "121+");
  EXPECT_EQ(event.size(), 2U);
}

}  // namespace
