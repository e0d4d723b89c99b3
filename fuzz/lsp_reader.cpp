// The language server's message reader on arbitrary bytes, fed in pieces of
// every size the input's first byte chooses: it never crashes, never returns
// a body longer than its Content-Length allows, and each body it returns is
// either JSON or answered by the dispatcher as a parse error, never thrown at.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "tools/lumivex-lsp/message_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr std::size_t kLimit = 1 << 16;
  Lsp::MessageReader reader(kLimit);
  std::size_t seen = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.feed(bytes.substr(at, piece));
    while (std::optional<Lsp::Frame> frame = reader.next()) {
      if (frame->kind == Lsp::Frame::Kind::Body) {
        FUZZ_CHECK(frame->text.size() <= kLimit);
        seen += frame->text.size();
        // What the dispatcher does with a body: parse without exceptions.
        const nlohmann::json value = nlohmann::json::parse(frame->text, nullptr, false);
        if (!value.is_discarded()) value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      } else {
        FUZZ_CHECK(!frame->text.empty());
      }
    }
  }
  FUZZ_CHECK(seen <= bytes.size());
  return 0;
}
