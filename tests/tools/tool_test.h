// ToolTest: a fixture that runs a host program as a user does, in a folder of
// its own, and collects its exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

  /// Runs the program through the shell with args as written (quote them yourself).
  Outcome run(const std::string& args) const {
    const std::string command = "'" + program_ + "' " + args + " >'" + at("stdout") + "' 2>'" +
                                at("stderr") + "'";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(at("stdout")),
                   readFile(at("stderr"))};
  }

  fs::path dir_;

 private:
  std::string program_;
};

}  // namespace ToolTesting
