// Message, EventArgs and IDisposable: the small platform types the control uses.
#pragma once

#include <cstdint>

namespace Forms {

/// A window message as the window system delivers it to WndProc.
struct Message {
  int Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

/// Message number of the paint message.
inline constexpr int WM_PAINT = 15;

/// The argument of an event that carries no data.
class EventArgs {
 public:
  static const EventArgs Empty;
};

inline constexpr EventArgs EventArgs::Empty{};

/// An object whose resources a holder can release at once, before destruction.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  /// Releases the object's resources; a second call and the later destruction
  /// release nothing again.
  virtual void Dispose() = 0;

 protected:
  IDisposable() = default;
  IDisposable(const IDisposable&) = default;
  IDisposable& operator=(const IDisposable&) = default;
};

}  // namespace Forms
