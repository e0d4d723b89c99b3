// ToolTest: a fixture that runs a host program as a user does, in a folder of
// its own, and collects its exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ToolTesting {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class ToolTest : public testing::Test {
 protected:
  /// program: the path of the host program the test runs.
  explicit ToolTest(std::string program) : program_(std::move(program)) {}

  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumivex-" + fs::path(program_).filename().string() + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  /// The path of name in the test's folder, quoted for the shell.
  std::string q(const std::string& name) const { return "'" + at(name) + "'"; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }

  /// Runs the program through the shell with args as written (quote them
  /// yourself); prefix goes in front of the program, e.g. "env NAME=value ".
  Outcome run(const std::string& args, const std::string& prefix = "") const {
    const std::string command = prefix + "'" + program_ + "' " + args + " >'" + at("stdout") + "' 2>'" +
                                at("stderr") + "'";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(at("stdout")),
                   readFile(at("stderr"))};
  }

  /// Runs the program as run does, but with standard output on a pseudo-terminal
  /// (standard error still goes to a file). The terminal's "\r\n" line ends are
  /// given back as "\n".
  Outcome runOnTerminal(const std::string& args, const std::string& prefix = "") const {
    const std::string command = prefix + "'" + program_ + "' " + args + " 2>'" + at("stderr") + "'";
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return Outcome{-1, {}, "forkpty failed"};
    if (child == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string out;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EIO once the program has closed the terminal
      }
    }
    ::close(terminal);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    for (auto p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p)) out.erase(p, 1);
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, readFile(at("stderr"))};
  }

  fs::path dir_;

 private:
  std::string program_;
};

}  // namespace ToolTesting
