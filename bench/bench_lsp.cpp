// lumivex-lsp end to end through its pipes, as an editor drives it: opening a
// 10 MB document and its semanticTokens/full beside ProcessAllLines on the
// same text (one run, side by side), one typed character from didChange to
// publishDiagnostics and a semanticTokens/full/delta answer at 10 KB, 1 MB
// and 10 MB, and the server's memory per character of the open document.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "control/lumivex.h"
#include "tools/lumivex-lsp/message_reader.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

/// The server as a child process on two pipes.
class ServerProcess {
 public:
  ServerProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execl(LUMIVEX_LSP_PATH, "lumivex-lsp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    request("initialize", Json{{"capabilities", Json::object()}});
    notify("initialized", Json::object());
  }
  ~ServerProcess() {
    request("shutdown", nullptr);
    notify("exit", nullptr);
    close(to_);
    close(from_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Writes the header and then the body, each from where it lies.
  void send(const std::string& body) {
    const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    for (const std::string* part : {&header, &body}) {
      for (std::size_t at = 0; at < part->size();) {
        const ssize_t n = write(to_, part->data() + at, part->size() - at);
        if (n <= 0) throw std::runtime_error("the server went away");
        at += static_cast<std::size_t>(n);
      }
    }
  }
  void notify(const std::string& method, const Json& params) {
    send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  }
  /// Sends a request and reads until its answer; returns the answer's body.
  std::string request(const std::string& method, const Json& params) {
    const int id = ++id_;
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    return until("\"id\":" + std::to_string(id));
  }
  /// Reads messages until one whose first 200 bytes hold `mark`.
  std::string until(const std::string& mark) {
    for (;;) {
      while (std::optional<Lsp::Frame> f = reader_.next()) {
        if (std::string_view(f->text).substr(0, 200).find(mark) != std::string_view::npos) return std::move(f->text);
      }
      buffer_.resize(1 << 20);
      const ssize_t n = read(from_, buffer_.data(), buffer_.size());
      if (n <= 0) throw std::runtime_error("the server went away");
      reader_.feed(std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
    }
  }
  std::string diagnostics() { return until("publishDiagnostics"); }
  /// A field of /proc/PID/status, in bytes (VmRSS, VmHWM).
  double memory(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  int id_ = 0;
  Lsp::MessageReader reader_;
  std::string buffer_;
};

std::string openMessage(const std::string& uri, const std::string& text) {
  return Json{{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params", {{"textDocument", {{"uri", uri}, {"languageId", "lumivex"}, {"version", 1}, {"text", text}}}}}}
      .dump();
}

Json document(const std::string& uri) { return Json{{"textDocument", {{"uri", uri}}}}; }

// Each iteration opens the text anew and reads the whole tokens; then,
// untimed by the framework, ProcessAllLines runs on the same text, so the
// ratio compares runs made side by side under the same load.
void BM_OpenAndFullTokens(benchmark::State& state) {
  const std::string text = Bench::generateSource(static_cast<std::size_t>(state.range(0)));
  const std::string open = openMessage("file:///bench.lum", text);
  Ondrel::Lumivex control;
  control.Text(Bench::widen(text));
  ServerProcess server;
  const double before = server.memory("VmRSS");
  double seconds = 0, controlSeconds = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    server.send(open);
    server.diagnostics();
    const std::string tokens = server.request("textDocument/semanticTokens/full", document("file:///bench.lum"));
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
    benchmark::DoNotOptimize(tokens.data());
    state.PauseTiming();
    const auto start = Clock::now();
    control.ProcessAllLines();
    controlSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.ResumeTiming();
  }
  const auto chars = static_cast<double>(text.size());
  state.counters["ratio_to_ProcessAllLines"] = seconds / controlSeconds;
  state.counters["ProcessAllLines_ms"] = controlSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["server_bytes_per_char"] = (server.memory("VmRSS") - before) / chars;
  state.counters["server_peak_bytes_per_char"] = (server.memory("VmHWM") - before) / chars;
}
BENCHMARK(BM_OpenAndFullTokens)->Arg(10 << 20)->MinTime(1.0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A character typed in the middle of the text and deleted again, in turns;
// each keystroke is timed from didChange to both publishDiagnostics and the
// answer of semanticTokens/full/delta. The counters give the median.
void BM_TypedCharacter(benchmark::State& state) {
  std::string text = Bench::generateSource(static_cast<std::size_t>(state.range(0)));
  const auto lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n'));
  ServerProcess server;
  const std::string uri = "file:///typing.lum";
  server.send(openMessage(uri, text));
  server.diagnostics();
  std::string resultId = Json::parse(server.request("textDocument/semanticTokens/full", document(uri)))["result"]["resultId"];
  const Json where{{"line", lines / 2}, {"character", 4}};
  std::vector<double> latencies;
  int version = 1;
  for (auto _ : state) {
    const bool insert = version % 2 == 1;
    Json change = Json::object();
    change["range"] = Json{{"start", where}, {"end", insert ? where : Json{{"line", lines / 2}, {"character", 5}}}};
    change["text"] = insert ? "x" : "";
    const std::string message =
        Json{{"jsonrpc", "2.0"},
             {"method", "textDocument/didChange"},
             {"params", {{"textDocument", {{"uri", uri}, {"version", ++version}}}, {"contentChanges", Json::array({change})}}}}
            .dump();
    const auto begin = Clock::now();
    server.send(message);
    server.diagnostics();
    const std::string delta =
        server.request("textDocument/semanticTokens/full/delta", Json{{"textDocument", {{"uri", uri}}}, {"previousResultId", resultId}});
    latencies.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
    state.PauseTiming();
    resultId = Json::parse(delta)["result"]["resultId"];
    state.ResumeTiming();
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_us"] = latencies[latencies.size() / 2] * 1e6;
  state.counters["p90_us"] = latencies[latencies.size() * 9 / 10] * 1e6;
}
BENCHMARK(BM_TypedCharacter)->Arg(10 << 10)->Arg(1 << 20)->Arg(10 << 20)->MinTime(1.0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
