// The editor's save killed with SIGKILL at random points: the file always
// holds either its old text or the new one, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "source_file.h"

namespace {

namespace fs = std::filesystem;

/// The whole of the file at p.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

/// A program text of about n characters, different for each seed.
std::u16string programText(std::size_t n, char16_t seed) {
  std::u16string line = u"while (i < 10) do { i = i + 1; write(\"x\"); } /* ";
  line += seed;
  line += u" */\n";
  std::u16string out;
  out.reserve(n + line.size());
  while (out.size() < n) out += line;
  return out;
}

/// Runs the editor's save of text to path in a child process and returns its
/// id; the child ends with 0 after a save that succeeded.
pid_t saveInChild(const fs::path& path, const std::u16string& text) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(Editor::SaveSource(path, text, Editor::FileFormat{}).empty() ? 0 : 1);
  return child;
}

class SavePowerLoss : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumivex-power-loss-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SavePowerLoss, AKilledSaveLeavesTheOldTextOrTheNewWhole) {
  const fs::path target = dir_ / "big.lum";
  const std::u16string oldText = programText(std::size_t{1} << 20, u'o');
  const std::u16string newText = programText(std::size_t{1} << 20, u'n');
  ASSERT_EQ(Editor::SaveSource(target, oldText, {}), "");
  const std::string oldBytes = bytesOf(target);
  ASSERT_EQ(Editor::SaveSource(target, newText, {}), "");
  const std::string newBytes = bytesOf(target);
  ASSERT_NE(oldBytes, newBytes);

  // How long a whole save takes in a child here, so the kills spread over it.
  ASSERT_EQ(Editor::SaveSource(target, oldText, {}), "");
  const auto start = std::chrono::steady_clock::now();
  const pid_t timed = saveInChild(target, newText);
  int status = 0;
  ASSERT_EQ(::waitpid(timed, &status, 0), timed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto whole = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937_64 random(12345);
  std::uniform_int_distribution<std::int64_t> delay(0, whole.count() + whole.count() / 4);
  int keptOld = 0;
  int gotNew = 0;
  for (int kill = 0; kill < 40; ++kill) {
    SCOPED_TRACE(kill);
    { std::ofstream(target, std::ios::binary | std::ios::trunc) << oldBytes; }
    const pid_t child = saveInChild(target, newText);
    ASSERT_GT(child, 0);
    const std::int64_t ns = delay(random);
    const timespec pause{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const std::string now = bytesOf(target);
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "the file holds " << now.size() << " bytes";
    (now == oldBytes ? keptOld : gotNew)++;
    // A kill between naming the new file and renaming it leaves that file
    // behind: never the target, and cleared here for the next round.
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path() != target) fs::remove(e.path());
    }
  }
  std::cout << "kills that kept the old text: " << keptOld << ", after the new one was in place: " << gotNew
            << "\n";
}

}  // namespace
