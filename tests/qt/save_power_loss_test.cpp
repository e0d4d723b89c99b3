// The editor's save killed with SIGKILL at random points: the file always
// holds either its old text or the new one, whole; or, where it is written in
// place, a whole copy of the old text stands aside and puts it back.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "interrupted_save.h"
#include "source_file.h"
#include "tools/common/safe_writer.h"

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

/// Runs job in a child process, as user when given (with TMPDIR and
/// XDG_STATE_HOME set for it), and returns the child's id at once.
pid_t startAs(const passwd* user, const fs::path& tmp, const fs::path& state, const std::function<int()>& job) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setenv("TMPDIR", tmp.c_str(), 1);
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  if (user != nullptr &&
      (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)) {
    ::_exit(97);
  }
  ::_exit(job());
}

/// The exit status of a child started by startAs, after it ends.
int finish(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Whether user may enter dir (a temporary folder under root's home may not be).
bool reachable(const passwd& user, const fs::path& dir) {
  return finish(startAs(&user, dir, dir, [&] { return ::access(dir.c_str(), X_OK) == 0 ? 0 : 1; })) == 0;
}

/// Every file under dir, recursively, by its path.
std::vector<fs::path> filesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_directory()) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// A file the writer must write in place, and as whom.
struct InPlaceCase {
  const char* name;
  bool asUser;  ///< as an unprivileged user, in a folder that user may not write
  /// Makes the target (and what goes with it) in dir; false when the system does not allow it.
  bool (*make)(const fs::path& dir, const fs::path& target, const passwd* user);
};

/// Files written in place used to be overwritten after a copy into their
/// folder, when there was one: a kill during the write tore them, and in a
/// folder the user may not write no copy was made at all.
TEST_F(SavePowerLoss, AKilledSaveInPlaceLeavesTheFileWholeOrItsOldTextAside) {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  const InPlaceCase cases[] = {
      {"a file with a second hard link", false,
       [](const fs::path& dir, const fs::path& target, const passwd*) {
         fs::create_directories(target.parent_path());
         std::ofstream(target) << "x";
         fs::create_hard_link(target, dir / "other-name.lum");
         return true;
       }},
      {"a file with an extended attribute", false,
       [](const fs::path&, const fs::path& target, const passwd*) {
         fs::create_directories(target.parent_path());
         std::ofstream(target) << "x";
         return ::setxattr(target.c_str(), "user.lumivex-test", "1", 1, 0) == 0;
       }},
      {"the user's file in a folder the user may not write", true,
       [](const fs::path& dir, const fs::path& target, const passwd* user) {
         fs::create_directories(target.parent_path());  // root's, 0755
         std::ofstream(target) << "x";
         return ::chmod(dir.c_str(), 0755) == 0 && ::chown(target.c_str(), user->pw_uid, user->pw_gid) == 0;
       }},
  };
  const std::u16string oldText = programText(std::size_t{1} << 20, u'o');
  const std::u16string newText = programText(std::size_t{1} << 20, u'n');
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asUser && nobody == nullptr) {
      std::cout << "left out, needs root and an unprivileged user: " << c.name << "\n";
      continue;
    }
    const passwd* user = c.asUser ? nobody : nullptr;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::chmod(dir_.c_str(), 0755);
    const fs::path tmp = dir_ / "tmp";
    const fs::path state = dir_ / "state";
    fs::create_directories(tmp);
    fs::create_directories(state);
    if (user != nullptr) {
      ASSERT_EQ(::chown(tmp.c_str(), user->pw_uid, user->pw_gid), 0);
      ASSERT_EQ(::chown(state.c_str(), user->pw_uid, user->pw_gid), 0);
    }
    const fs::path target = dir_ / "folder" / "page.lum";
    if (user != nullptr && !reachable(*user, dir_)) {
      std::cout << "left out, the user cannot reach " << dir_ << ": " << c.name << "\n";
      continue;
    }
    if (!c.make(dir_, target, user)) {
      std::cout << "left out, the system does not allow it here: " << c.name << "\n";
      continue;
    }
    struct stat made {};
    ASSERT_EQ(::stat(target.c_str(), &made), 0);
    const ino_t inode = made.st_ino;
    const auto save = [&](const std::u16string& text) {
      return startAs(user, tmp, state, [&] { return Editor::SaveSource(target, text, {}).empty() ? 0 : 1; });
    };
    ASSERT_EQ(finish(save(oldText)), 0);
    const std::string oldBytes = bytesOf(target);
    const std::vector<fs::path> before = filesUnder(dir_);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(finish(save(newText)), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    const std::string newBytes = bytesOf(target);
    ASSERT_NE(oldBytes, newBytes);
    EXPECT_EQ(filesUnder(dir_), before) << "a save that ended well left a file behind";

    std::mt19937_64 random(54321);
    std::uniform_int_distribution<std::int64_t> delay(0, whole.count() + whole.count() / 4);
    int whole_ = 0;
    int restored = 0;
    for (int kill = 0; kill < 40; ++kill) {
      SCOPED_TRACE(kill);
      ASSERT_EQ(finish(save(oldText)), 0);
      const pid_t child = save(newText);
      ASSERT_GT(child, 0);
      const std::int64_t ns = delay(random);
      const timespec pause{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      ::nanosleep(&pause, nullptr);
      ::kill(child, SIGKILL);
      finish(child);

      struct stat st {};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      ASSERT_EQ(st.st_ino, inode) << "written in place, the file keeps its inode";
      const std::string now = bytesOf(target);
      if (now == oldBytes || now == newBytes) {
        ++whole_;
      } else {
        // Torn: the copy aside holds the old text whole, and the editor puts it back.
        const int back = finish(startAs(user, tmp, state, [&] {
          const auto copy = ToolSupport::InterruptedWriteCopy(target);
          if (!copy) return 2;
          if (bytesOf(*copy) != oldBytes) return 3;
          return Editor::RestoreInterruptedSave(target, *copy).empty() ? 0 : 4;
        }));
        ASSERT_EQ(back, 0) << "2: no copy found, 3: the copy is not the old text, 4: the restore failed";
        ASSERT_EQ(bytesOf(target), oldBytes);
        ++restored;
      }
      // The next save finds whatever the kill left and ends with nothing but the file.
      ASSERT_EQ(finish(save(oldText)), 0);
      ASSERT_EQ(bytesOf(target), oldBytes);
      std::vector<fs::path> after = filesUnder(dir_);
      // A kill while the copy itself was written may leave its unfinished
      // file under a random name: never at the copy's own name.
      std::erase_if(after, [](const fs::path& p) { return p.extension() == ".tmp"; });
      ASSERT_EQ(after, before);
    }
    std::cout << c.name << ": kills that left the file whole: " << whole_ << ", torn and restored: " << restored
              << "\n";
  }
}

/// Where no copy of the old text can be made, a file that must be written in
/// place is refused and left alone, and the message says why and what to do.
TEST_F(SavePowerLoss, AFileThatCannotBeCopiedAsideIsNotWrittenInPlace) {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (nobody == nullptr) GTEST_SKIP() << "needs root and an unprivileged user";
  ::chmod(dir_.c_str(), 0755);
  if (!reachable(*nobody, dir_)) GTEST_SKIP() << "the user cannot reach " << dir_ << " (its temporary folder)";
  const fs::path target = dir_ / "locked" / "mine.lum";
  fs::create_directories(target.parent_path());
  std::ofstream(target) << "int x;\n";
  ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const fs::path rootOnly = dir_ / "root-only";  // neither state nor temporary folder takes a copy
  fs::create_directories(rootOnly);
  const pid_t child = startAs(nobody, rootOnly, rootOnly, [&] {
    const std::string error = Editor::SaveSource(target, u"int y;\n", {});
    return error.find("safely: it must be written in place") != std::string::npos &&
                   error.find("Permission denied") != std::string::npos &&
                   error.find("the file was left as it was") != std::string::npos
               ? 0
               : 1;
  });
  EXPECT_EQ(finish(child), 0);
  EXPECT_EQ(bytesOf(target), "int x;\n");
  EXPECT_TRUE(fs::is_empty(rootOnly));
}

}  // namespace
