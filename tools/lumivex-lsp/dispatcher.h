// Dispatcher: the server's side of JSON-RPC: parses each message, keeps the
// lifecycle of the protocol, queues requests so that a cancellation can reach
// one still waiting, and calls the handler of each method.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/lumivex-lsp/json_rpc.h"
#include "tools/lumivex-lsp/message_reader.h"

namespace Lsp {

/// Before `initialize` every request is answered with -32002; after
/// `shutdown` (sent as a request or as a notification) with -32600; `exit`
/// sets the exit status, 0 after shutdown and 1 without. Unknown methods get
/// -32601, unknown notifications are ignored. A body that is no JSON gets
/// -32700, a batch or a message that is not a request -32600, and the
/// dispatcher serves on.
class Dispatcher {
 public:
  /// Writes one message body to the client, given as pieces to be joined
  /// (so that a large result is never copied into a body of its own).
  using Send = std::function<void(std::span<const std::string_view> body)>;
  using RequestHandler = std::function<Result(const Json& params)>;
  using NotificationHandler = std::function<void(const Json& params)>;

  explicit Dispatcher(Send send) : send_(std::move(send)) {}

  void onRequest(std::string method, RequestHandler handler);
  void onNotification(std::string method, NotificationHandler handler);

  /// Takes a frame from the reader: answers it at once if it is malformed or a
  /// cancellation, and queues it otherwise.
  void receive(Frame frame);
  bool idle() const { return queue_.empty(); }
  /// The next queued message, or null.
  const Json* peek() const { return queue_.empty() ? nullptr : &queue_.front().message; }
  /// Handles the first queued message.
  void handleNext();

  /// Sends a notification to the client.
  void notify(std::string_view method, const Json& params);

  /// Set once `exit` arrived: the status to exit with.
  std::optional<int> exitStatus() const { return exitStatus_; }
  bool shutDown() const { return phase_ == Phase::ShuttingDown; }

 private:
  enum class Phase { Starting, Running, ShuttingDown };
  struct Pending {
    Json message;
    bool cancelled = false;
  };

  /// Sends a body written whole.
  void sendBody(const std::string& body);
  void answer(const Json& id, const Result& result);
  void fail(const Json& id, int code, std::string_view message);
  void handleRequest(const Json& id, const std::string& method, const Json& params);
  void handleNotification(const std::string& method, const Json& params);

  Send send_;
  std::map<std::string, RequestHandler, std::less<>> requests_;
  std::map<std::string, NotificationHandler, std::less<>> notifications_;
  std::deque<Pending> queue_;
  Phase phase_ = Phase::Starting;
  std::optional<int> exitStatus_;
};

}  // namespace Lsp
