// JSON-RPC dispatch and the protocol's lifecycle.
#include "tools/lumivex-lsp/dispatcher.h"

#include <iostream>
#include <new>

#include "tools/lumivex-lsp/json_body.h"

namespace Lsp {
namespace {

/// A request id as the protocol allows it: an integer, a string, or null.
bool validId(const Json& id) { return id.is_null() || id.is_string() || id.is_number_integer(); }

}  // namespace

// Writes compact JSON on one line. The replace handler puts U+FFFD in place of invalid UTF-8,
// where the library's default would throw in the middle of an answer.
std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A second registration of the same method replaces the first handler.
void Dispatcher::onRequest(std::string method, RequestHandler handler) {
  requests_[std::move(method)] = std::move(handler);
}

void Dispatcher::onNotification(std::string method, NotificationHandler handler) {
  notifications_[std::move(method)] = std::move(handler);
}

// The piece is only a view of body, so send_ has to be done with it when it returns.
void Dispatcher::sendBody(const std::string& body) {
  const std::string_view pieces[] = {body};
  send_(pieces);
}

// A RawJson result is sent by writing the envelope's text around its pieces, which are neither
// parsed nor checked: joined, they must form exactly one JSON value. The views point into head and
// result, so both have to live until send_ returns.
void Dispatcher::answer(const Json& id, const Result& result) {
  if (const auto* raw = std::get_if<RawJson>(&result)) {
    const std::string head = R"({"jsonrpc":"2.0","id":)" + dumpJson(id) + R"(,"result":)";
    std::vector<std::string_view> pieces{head};
    for (const std::string& piece : raw->pieces) pieces.emplace_back(piece);
    pieces.emplace_back("}");
    send_(pieces);
    return;
  }
  sendBody(dumpJson(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::get<Json>(result)}}));
}

void Dispatcher::fail(const Json& id, int code, std::string_view message) {
  sendBody(dumpJson(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}));
}

void Dispatcher::notify(std::string_view method, const Json& params) {
  sendBody(dumpJson(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}));
}

// The checks run from the outermost form inwards, and each failure returns before anything is
// queued. handleNext relies on this: a queued message is an object whose "method" is a string.
// Errors found before an id could be read are answered with a null id.
void Dispatcher::receive(Frame frame) {
  if (frame.kind == Frame::Kind::BadHeader) {
    fail(nullptr, ErrorCode::kParseError, "unreadable message header: " + frame.text);
    return;
  }
  Json message = parseBody(frame.text);
  if (message.is_discarded()) {
    fail(nullptr, ErrorCode::kParseError, "the message is not JSON in UTF-8");
    return;
  }
  if (message.is_array()) {
    fail(nullptr, ErrorCode::kInvalidRequest, "batches of messages are not supported");
    return;
  }
  if (!message.is_object()) {
    fail(nullptr, ErrorCode::kInvalidRequest, "a message is a JSON object");
    return;
  }
  const auto id = message.find("id");
  const auto method = message.find("method");
  if (id != message.end() && !validId(*id)) {
    fail(nullptr, ErrorCode::kInvalidRequest, "a request id is an integer or a string");
    return;
  }
  // A default Json is null, the id used in the answer when the message carries none.
  const Json replyId = id != message.end() ? *id : Json();
  if (method == message.end()) {
    // A response to a request of ours (the server sends none), or nothing.
    if (id != message.end() && (message.contains("result") || message.contains("error"))) return;
    fail(replyId, ErrorCode::kInvalidRequest, "a message without a method");
    return;
  }
  const auto version = message.find("jsonrpc");
  if (!method->is_string() || version == message.end() || *version != "2.0") {
    // Without an id the message counts as a notification, which gets no answer even when it is
    // malformed.
    if (id != message.end()) fail(replyId, ErrorCode::kInvalidRequest, "not a JSON-RPC 2.0 request");
    return;
  }
  // Acted on at arrival instead of being queued, since behind the request it names it would come
  // too late. The request is only marked, so it keeps its place and still gets its one answer,
  // from handleNext. An id that matches nothing in the queue has no effect.
  if (*method == "$/cancelRequest" && id == message.end()) {
    const auto params = message.find("params");
    if (params == message.end() || !params->is_object() || !params->contains("id")) return;
    const Json& cancelled = (*params)["id"];
    for (Pending& p : queue_) {
      const auto pid = p.message.find("id");
      if (pid != p.message.end() && *pid == cancelled) p.cancelled = true;
    }
    return;
  }
  queue_.push_back(Pending{std::move(message), false});
}

void Dispatcher::handleNext() {
  if (queue_.empty()) return;
  // Moved out before the pop because method, params and id below refer into this message; a
  // handler may then run without depending on the queue.
  Pending pending = std::move(queue_.front());
  queue_.pop_front();
  const Json& message = pending.message;
  const std::string& method = message["method"].get_ref<const std::string&>();
  const auto p = message.find("params");
  static const Json kNoParams;
  const Json& params = p != message.end() ? *p : kNoParams;
  const auto id = message.find("id");
  // The presence of "id" decides, not its value: a message with a null id is still handled as a
  // request.
  if (id == message.end()) {
    handleNotification(method, params);
  } else if (pending.cancelled) {
    fail(*id, ErrorCode::kRequestCancelled, "the request was cancelled");
  } else {
    handleRequest(*id, method, params);
  }
}

// The order of the checks sets the lifecycle. "exit" comes first so that it works in each phase,
// and it sets the status without sending an answer. "shutdown" comes after the phase checks, so
// before "initialize" it is refused like other requests.
void Dispatcher::handleRequest(const Json& id, const std::string& method, const Json& params) {
  if (method == "exit") {
    exitStatus_ = phase_ == Phase::ShuttingDown ? 0 : 1;
    return;
  }
  if (phase_ == Phase::ShuttingDown) {
    fail(id, ErrorCode::kInvalidRequest, "the server is shutting down");
    return;
  }
  if (phase_ == Phase::Starting && method != "initialize") {
    fail(id, ErrorCode::kServerNotInitialized, "the server is not initialized");
    return;
  }
  if (phase_ == Phase::Running && method == "initialize") {
    fail(id, ErrorCode::kInvalidRequest, "the server is initialized already");
    return;
  }
  if (method == "shutdown") {
    phase_ = Phase::ShuttingDown;
    answer(id, Json());
    return;
  }
  const auto handler = requests_.find(method);
  if (handler == requests_.end()) {
    fail(id, ErrorCode::kMethodNotFound, "unknown method '" + method + "'");
    return;
  }
  // Null is let through because handleNext passes it for absent params.
  if (!params.is_null() && !params.is_object() && !params.is_array()) {
    fail(id, ErrorCode::kInvalidParams, "params is an object or an array");
    return;
  }
  try {
    Result result = handler->second(params);
    // The phase moves on only once the handler has returned, so an "initialize" that throws leaves
    // the server in Starting and the client may try again.
    if (method == "initialize") phase_ = Phase::Running;
    answer(id, result);
  } catch (const RpcError& e) {
    fail(id, e.code, e.message);
  } catch (const Json::exception& e) {
    // A handler may read params without checking each type first: the JSON library's exception for
    // a wrong type or missing key ends up here as an invalid-params answer.
    fail(id, ErrorCode::kInvalidParams, std::string("invalid params: ") + e.what());
  } catch (const std::bad_alloc&) {
    fail(id, ErrorCode::kInternalError, "out of memory");
  }
}

// Follows the same phases as handleRequest, but nothing can be answered here: messages in the
// wrong phase are dropped silently, and a handler's errors go to stderr.
void Dispatcher::handleNotification(const std::string& method, const Json& params) {
  if (method == "exit") {
    exitStatus_ = phase_ == Phase::ShuttingDown ? 0 : 1;
    return;
  }
  if (phase_ == Phase::Starting) return;
  if (method == "shutdown") {
    phase_ = Phase::ShuttingDown;
    return;
  }
  if (phase_ == Phase::ShuttingDown) return;
  const auto handler = notifications_.find(method);
  if (handler == notifications_.end()) return;
  try {
    handler->second(params);
  } catch (const RpcError& e) {
    std::cerr << "lumivex-lsp: " << method << ": " << e.message << "\n";
  } catch (const Json::exception& e) {
    std::cerr << "lumivex-lsp: " << method << ": invalid params: " << e.what() << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "lumivex-lsp: " << method << ": out of memory\n";
  }
}

}  // namespace Lsp
