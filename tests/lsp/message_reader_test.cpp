// The reader hands over large bodies without copying them; the frames must be
// the same whatever the pieces the bytes arrive in and whatever follows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lumivex-lsp/message_reader.h"

namespace {

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(MessageReader, LargeAndSmallBodiesComeWholeInAnyPieces) {
  const std::string large(Lsp::MessageReader::kLargeBody * 3 + 7, 'a');
  const std::string other(Lsp::MessageReader::kLargeBody + 1, 'b');
  const std::vector<std::string> bodies = {"{}", large, "{\"x\":1}", large, other, "[]"};
  std::string stream;
  for (const std::string& body : bodies) stream += framed(body);
  for (const std::size_t piece : {std::size_t{7}, std::size_t{1000}, std::size_t{65536}, stream.size()}) {
    Lsp::MessageReader reader;
    std::vector<std::string> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::string_view(stream).substr(at, piece));
      while (std::optional<Lsp::Frame> frame = reader.next()) {
        ASSERT_EQ(frame->kind, Lsp::Frame::Kind::Body);
        got.push_back(std::move(frame->text));
      }
    }
    EXPECT_EQ(got, bodies) << "pieces of " << piece;
    EXPECT_FALSE(reader.midMessage());
  }
}

}  // namespace
