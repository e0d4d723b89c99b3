// lumivex-lsp: the language server of the teaching language, over standard
// input and output.
#include <malloc.h>

#include <csignal>
#include <iostream>
#include <string>

#include "tools/common/command_line.h"
#include "tools/lumivex-lsp/message_reader.h"
#include "tools/lumivex-lsp/server.h"
#include "tools/lumivex-lsp/stdio_channel.h"

int main(int argc, char** argv) {
  CLI::App app{"The language server of the teaching language: the scanner's colours, errors and columns in any "
               "editor that speaks the Language Server Protocol (3.17), over standard input and output.\n"
               "An editor starts it; it reads no file and writes none.\n"
               "Exit status: 0 after the client's shutdown and exit, 1 when the client exits without shutdown or "
               "goes away, 2 for a usage error.\n"};
  ToolSupport::PrepareCommandLine(app, "lumivex-lsp");
  bool stdio = false;
  app.add_flag("--stdio", stdio, "talk over standard input and output (the default and only way)");
  if (const auto status = ToolSupport::ParseCommandLine(app, argc, argv, "usage: lumivex-lsp [--stdio]")) {
    return *status;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // Blocks of a megabyte and more (a document's text, its tokens, the parts
  // the workers write) are mapped on their own and go back to the system when
  // freed, whichever thread freed them.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);

  Lsp::StdioChannel channel;
  bool gone = false;
  // After a large message in or out, the freed room goes back to the system,
  // so that an open document costs what it holds and not what it took.
  constexpr std::size_t kLarge = std::size_t{1} << 20;
  bool large = false;
  Lsp::Server server([&](std::span<const std::string_view> body) {
    if (!channel.write(body)) gone = true;
    for (const std::string_view piece : body) large = large || piece.size() > kLarge;
  });
  Lsp::Dispatcher& dispatcher = server.dispatcher();
  Lsp::MessageReader reader;
  std::string chunk;
  bool ended = false;
  while (!dispatcher.exitStatus() && !gone) {
    // Take in everything that has arrived, so that a cancellation reaches a
    // request still waiting; wait only when there is nothing to do.
    while (!ended) {
      const auto got = channel.read(dispatcher.idle(), chunk);
      if (got == Lsp::StdioChannel::Read::Nothing) break;
      if (got == Lsp::StdioChannel::Read::End) {
        ended = true;
        break;
      }
      reader.feed(chunk);
      while (std::optional<Lsp::Frame> frame = reader.next()) {
        if (frame->text.size() > kLarge) large = true;
        dispatcher.receive(std::move(*frame));
      }
    }
    if (dispatcher.idle()) {
      if (ended) break;
      continue;
    }
    server.handleNext();
    if (large && dispatcher.idle()) {
      malloc_trim(0);
      large = false;
    }
  }
  if (const auto status = dispatcher.exitStatus()) return *status;
  return dispatcher.shutDown() && !gone ? 0 : 1;
}
