// What the host programs do with the files a user names, as root and as an
// unprivileged user: only regular files are read, and writing the HTML page
// never replaces, exposes or redirects what stands at its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/tool_test.h"

namespace {

namespace fs = std::filesystem;
using ToolTesting::Outcome;
using ToolTesting::readFile;

const std::string kHighlight = LUMIVEX_HIGHLIGHT_PATH;
const std::string kSpans = LUMIVEX_SPANS_PATH;
const std::string kLexlist = LEXLIST_PATH;

/// The unprivileged user the permission cases run as, when there is one and
/// the tests may switch to it.
const passwd* unprivilegedUser() {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) return nullptr;
  return ::getpwnam("nobody");
}

/// Runs any program: the command line names it, after an optional prefix
/// (timeout, setpriv).
class HostFiles : public ToolTesting::ToolTest {
 protected:
  HostFiles() : ToolTest("/usr/bin/env") {}

  /// program with args, given up after 20 s so that a read that blocks fails
  /// the test instead of hanging it.
  Outcome runProgram(const std::string& program, const std::string& args) const {
    return run("timeout 20 '" + program + "' " + args);
  }
  void TearDown() override {
    fs::remove_all(bin());
    ToolTest::TearDown();
  }
  /// The same as the unprivileged user, running a copy of program in a folder
  /// beside the test's: the build folder may lie where that user cannot enter
  /// (a checkout in root's home).
  Outcome runAsUser(const passwd& user, const std::string& program, const std::string& args) const {
    return run(asUser(user) + "timeout 20 '" + runnableCopy(program) + "' " + args);
  }
  /// Whether the user can reach the test's folder and run the copies there;
  /// a test skips when not (a temporary folder the user cannot enter).
  bool userCanRunCopies(const passwd& user) const {
    const std::string copy = runnableCopy(kSpans);
    return run(asUser(user) + "'" + copy + "' --version").status == 0 &&
           run(asUser(user) + "test -r '" + dir_.string() + "' -a -x '" + dir_.string() + "'").status == 0;
  }
  static std::string asUser(const passwd& user) {
    return "setpriv --reuid=" + std::to_string(user.pw_uid) + " --regid=" + std::to_string(user.pw_gid) +
           " --clear-groups ";
  }
  fs::path bin() const { return dir_.string() + "-bin"; }
  /// program copied into bin(), which everyone may enter and run.
  std::string runnableCopy(const std::string& program) const {
    fs::create_directories(bin());
    fs::permissions(bin(), fs::perms(0755));
    const fs::path copy = bin() / fs::path(program).filename();
    fs::copy_file(program, copy, fs::copy_options::skip_existing);
    fs::permissions(copy, fs::perms(0755));
    return copy.string();
  }
  /// The names in the test's folder other than the captured output.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n != "stdout" && n != "stderr") out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  struct stat statOf(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(at(name).c_str(), &st), 0) << name;
    return st;
  }
};

// /dev/zero never ends and a FIFO blocks a reader until someone writes: each
// program refuses both, and a folder, without reading a byte.
TEST_F(HostFiles, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo(at("pipe.lum").c_str(), 0644), 0);
  fs::create_directory(at("folder.lum"));
  const std::string sources[] = {"/dev/zero", at("pipe.lum"), at("folder.lum")};
  for (const std::string& source : sources) {
    for (const std::string& program : {kHighlight, kSpans}) {
      SCOPED_TRACE(program + " " + source);
      const Outcome r = runProgram(program, "'" + source + "'");
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, fs::path(program).filename().string() + ": '" + source + "' is not a regular file\n");
    }
    SCOPED_TRACE("lexlist " + source);
    const Outcome r = runProgram(kLexlist, "'" + source + "' " + q("out.listing"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lexlist: '" + source + "' is not a regular file\n");
    EXPECT_FALSE(fs::exists(at("out.listing")));
  }
}

// Names are shown as typed, with bytes that are not UTF-8 escaped, and
// messages give the system's reason.
TEST_F(HostFiles, MessagesNameTheFileSafely) {
  const Outcome missing = runProgram(kHighlight, "\"" + at("caf") + "$(printf '\\351').lum\"");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "lumivex-highlight: cannot open source '" + at("caf") +
                             "\\xE9.lum': No such file or directory\n");
  const Outcome escape = runProgram(kHighlight, "\"" + at("x") + "$(printf '\\033')[2J.lum\"");
  EXPECT_EQ(escape.err, "lumivex-highlight: cannot open source '" + at("x") +
                            "\\x1B[2J.lum': No such file or directory\n");
  const Outcome bidi = runProgram(kHighlight, "'" + at("a\u202Emul.txt") + "'");
  EXPECT_EQ(bidi.err, "lumivex-highlight: cannot open source '" + at("a<U+202E>mul.txt") +
                          "': No such file or directory\n");
}

// A quoted text may hold anything; the programs that print the source's own
// texts show its escape sequences and bidirectional controls by name.
TEST_F(HostFiles, SourceTextsReachTheTerminalOnlyAsVisibleEscapes) {
  std::ofstream(at("t.lum"), std::ios::binary) << "x = \"\033[2J\u202E\u0085\";\n";
  const Outcome spans = runProgram(kSpans, "'" + at("t.lum") + "'");
  EXPECT_EQ(spans.status, 0);
  EXPECT_EQ(spans.out,
            "1: identifier(1,1) x delimiter(1,3) = constant(8,5) \"\\x1B[2J<U+202E><U+0085>\" delimiter(1,13) ;\n");
  const Outcome lexemes = runProgram(kLexlist, "--lexemes '" + at("t.lum") + "' '" + at("t.lst") + "'");
  EXPECT_EQ(lexemes.status, 0);
  EXPECT_NE(lexemes.out.find("\"\\x1b[2J<U+202E><U+0085>\""), std::string::npos) << lexemes.out;
  EXPECT_EQ(lexemes.out.find('\033'), std::string::npos);
}

// A source larger than a text may hold is refused before a byte of it is
// read: a sparse 5 GB file used to be read whole (15 GB of memory), and
// lumivex-spans then died of an uncaught std::bad_alloc.
TEST_F(HostFiles, ASourceLargerThanATextMayHoldIsRefusedAtOnce) {
  const std::string huge = at("huge.lum");
  {
    std::ofstream(huge, std::ios::binary) << "int x;\n";
  }
  fs::resize_file(huge, std::uintmax_t{5} << 30);  // sparse: takes no room on disk
  for (const std::string& program : {kHighlight, kSpans}) {
    SCOPED_TRACE(program);
    const Outcome r = runProgram(program, q("huge.lum"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, fs::path(program).filename().string() + ": cannot open source '" + huge +
                         "': it is 5368709120 bytes; a source may have at most 2147483647 bytes (2^31 - 1)\n");
  }
}

/// What must hold of the HTML page's target after a run.
enum class Expect { Refused, Written };

struct TargetCase {
  const char* name;
  /// Makes what stands at "page.html" (and around it) before the run; false to skip.
  bool (*make)(const fs::path& dir);
  Expect expect;
  /// Checks the folder afterwards.
  void (*check)(const fs::path& dir);
};

/// A page as lumivex-highlight writes them, which it replaces without --force.
const std::string kOldPage = "<!DOCTYPE html>\n<meta name=\"generator\" content=\"lumivex-highlight\">\nold\n";

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
bool isPage(const std::string& s) { return s.rfind("<!DOCTYPE html>", 0) == 0; }
/// What stat says of dir's "page.html" after links are followed.
struct stat pageStat(const fs::path& dir) {
  struct stat st {};
  ::stat((dir / "page.html").c_str(), &st);
  return st;
}

TEST_F(HostFiles, TheHtmlPageIsWrittenOnlyWhereAFileMayBe) {
  write("in.lum", "int x;\n");
  const TargetCase cases[] = {
      {"a FIFO stays a FIFO", [](const fs::path& d) { return ::mkfifo((d / "page.html").c_str(), 0644) == 0; },
       Expect::Refused, [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d / "page.html"))); }},
      {"a device stays a device",
       [](const fs::path& d) {
         return ::mknod((d / "page.html").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // a /dev/null of our own
       },
       Expect::Refused,
       [](const fs::path& d) { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(d / "page.html"))); }},
      {"a folder stays a folder", [](const fs::path& d) { return fs::create_directory(d / "page.html"); },
       Expect::Refused, [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "page.html")); }},
      {"a symbolic link is written through",
       [](const fs::path& d) {
         put(d / "real.html", kOldPage);
         fs::create_symlink("real.html", d / "page.html");
         return true;
       },
       Expect::Written,
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "page.html"));
         EXPECT_TRUE(isPage(readFile(d / "real.html")));
       }},
      {"a link that leads nowhere yet makes its file",
       [](const fs::path& d) {
         fs::create_symlink("made.html", d / "page.html");
         return true;
       },
       Expect::Written,
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "page.html"));
         EXPECT_TRUE(isPage(readFile(d / "made.html")));
       }},
      {"a private file stays private",
       [](const fs::path& d) {
         put(d / "page.html", kOldPage);
         return ::chmod((d / "page.html").c_str(), 0600) == 0;
       },
       Expect::Written, [](const fs::path& d) {
         const struct stat st = pageStat(d);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
       }},
      {"special bits stay",
       [](const fs::path& d) {
         put(d / "page.html", kOldPage);
         return ::chmod((d / "page.html").c_str(), 06755) == 0;
       },
       Expect::Written, [](const fs::path& d) {
         const struct stat st = pageStat(d);
         EXPECT_EQ(st.st_mode & 07777, 06755u);
       }},
      {"another user's file stays theirs",
       [](const fs::path& d) {
         const passwd* user = unprivilegedUser();
         put(d / "page.html", kOldPage);
         return user != nullptr && ::chown((d / "page.html").c_str(), user->pw_uid, user->pw_gid) == 0;
       },
       Expect::Written, [](const fs::path& d) {
         const struct stat st = pageStat(d);
         EXPECT_EQ(st.st_uid, unprivilegedUser()->pw_uid);
         EXPECT_EQ(st.st_gid, unprivilegedUser()->pw_gid);
       }},
      {"both names of a hard link see the page",
       [](const fs::path& d) {
         put(d / "page.html", kOldPage);
         fs::create_hard_link(d / "page.html", d / "other.html");
         return true;
       },
       Expect::Written, [](const fs::path& d) {
         EXPECT_TRUE(isPage(readFile(d / "other.html")));
         EXPECT_EQ(fs::hard_link_count(d / "page.html"), 2u);
       }},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename() != "in.lum") fs::remove_all(e.path());
    }
    if (!c.make(dir_)) {
      std::cout << "left out, the system does not allow it here: " << c.name << "\n";
      continue;
    }
    const std::vector<std::string> before = names();
    const Outcome r = runProgram(kHighlight, "--html " + q("page.html") + " " + q("in.lum"));
    if (c.expect == Expect::Refused) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "lumivex-highlight: '" + at("page.html") + "' is not a regular file\n");
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(isPage(readFile(dir_ / "page.html")));
    }
    c.check(dir_);
    std::vector<std::string> after = names();
    std::erase(after, "made.html");  // the file the dangling link asked for
    EXPECT_EQ(after, before);        // no temporary or leftover file
  }
}

// The page used to be written to ".NAME.tmp-PID" with an open that follows a
// link: a link planted there by anyone who may write the folder turned the
// run into a write to any file the user may write.
TEST_F(HostFiles, ALinkPlantedAtATemporaryNameIsNotFollowed) {
  write("in.lum", "int x;\n");
  write("victim", "precious\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child plants the link at the name its own process would use, then
    // becomes the program (same process id).
    const std::string planted = at(".page.html.tmp-" + std::to_string(::getpid()));
    if (::symlink(at("victim").c_str(), planted.c_str()) != 0) ::_exit(99);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execl(kHighlight.c_str(), kHighlight.c_str(), "--html", at("page.html").c_str(), at("in.lum").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(98);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(at("victim")), "precious\n");
  EXPECT_TRUE(isPage(readFile(at("page.html"))));
}

/// True when strace can run a program here (installed, and tracing allowed).
bool straceWorks() {
  return ::access("/usr/bin/strace", X_OK) == 0 && std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
}

// A page with a second name is written in place. The run is killed at each
// step of that write in turn (strace stops it at the Nth call of a system
// call): the page is then its old text or the new one, or a whole copy of the
// old text stands beside it; the next run writes the page and leaves nothing
// else behind.
TEST_F(HostFiles, AKillAtAnyStepOfAWriteInPlaceLosesNothing) {
  if (!straceWorks()) GTEST_SKIP() << "needs strace, allowed to trace";
  write("in.lum", "int x;\n");
  // An old page of about 1 MB, much longer than the new one, and one much
  // shorter (the room claimed for the new page first fills with zeros).
  std::string longOld = kOldPage;
  for (int i = 0; i < 100000; ++i) longOld += "<p>old</p>\n";
  const std::pair<const char*, int> steps[] = {
      {"openat", 4}, {"pwrite64", 1}, {"pwrite64", 2}, {"fsync", 1}, {"rename", 1}, {"renameat", 1},
      {"fsync", 2},  {"fallocate", 1}, {"pwrite64", 3}, {"ftruncate", 1}, {"fsync", 3}, {"unlink", 1},
      {"unlinkat", 1}, {"fsync", 4},
  };
  ASSERT_EQ(runProgram(kHighlight, "--html " + q("fresh.html") + " " + q("in.lum")).status, 0);
  const std::string page = readFile(dir_ / "fresh.html");
  int torn = 0;
  for (const std::string& old : {longOld, kOldPage}) {
    for (const auto& [call, when] : steps) {
      SCOPED_TRACE(std::to_string(old.size()) + " bytes, " + call + " #" + std::to_string(when));
      for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename() != "in.lum") fs::remove_all(e.path());
      }
      put(dir_ / "page.html", old);
      fs::create_hard_link(dir_ / "page.html", dir_ / "other.html");
      const std::vector<std::string> before = names();
      run("strace -f -o /dev/null -e inject=" + std::string(call) + ":signal=SIGKILL:when=" + std::to_string(when) +
          " '" + kHighlight + "' --html " + q("page.html") + " " + q("in.lum"));
      const std::string now = readFile(dir_ / "page.html");
      if (now != old && now != page) {
        ++torn;
        std::vector<std::string> copies;
        for (const std::string& n : names()) {
          if (n.rfind(".lumivex-old-", 0) == 0) copies.push_back(n);
        }
        ASSERT_EQ(copies.size(), 1u) << "a torn page needs its old text beside it";
        EXPECT_EQ(readFile(dir_ / copies.front()), old);
      }
      EXPECT_EQ(readFile(dir_ / "other.html"), now);
      const Outcome again = runProgram(kHighlight, "--html " + q("page.html") + " " + q("in.lum"));
      EXPECT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(readFile(dir_ / "page.html"), page);
      EXPECT_EQ(readFile(dir_ / "other.html"), page);
      std::vector<std::string> after = names();
      std::erase_if(after, [](const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == ".tmp"; });
      EXPECT_EQ(after, before);
    }
  }
  std::cout << "kills that tore the page (and left its copy): " << torn << "\n";
  EXPECT_GT(torn, 0) << "no step of the write in place was reached";
}

// The kernel protects links in sticky folders that others may write only when
// fs.protected_symlinks is set; the writer follows links itself, so it applies
// the same rule whatever the setting: a link another user planted in such a
// folder is not followed, one of the user's own is.
TEST_F(HostFiles, ALinkPlantedInAStickySharedFolderIsNotFollowed) {
  const passwd* user = unprivilegedUser();
  if (user == nullptr) GTEST_SKIP() << "needs root and another user to own the planted link";
  write("in.lum", "int x;\n");
  write("victim", kOldPage);
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  fs::create_symlink(at("victim"), shared / "planted.html");
  ASSERT_EQ(::lchown((shared / "planted.html").c_str(), user->pw_uid, user->pw_gid), 0);
  const Outcome planted = runProgram(kHighlight, "--html '" + (shared / "planted.html").string() + "' " + q("in.lum"));
  EXPECT_EQ(planted.status, 1);
  EXPECT_EQ(planted.err, "lumivex-highlight: cannot write '" + (shared / "planted.html").string() +
                             "': Permission denied ('" + (shared / "planted.html").string() +
                             "' is a symbolic link in a sticky folder that others may write, and belongs neither to "
                             "you nor to the folder's owner)\n");
  EXPECT_EQ(readFile(at("victim")), kOldPage);

  fs::create_symlink(at("victim"), shared / "mine.html");  // root's own link
  const Outcome mine = runProgram(kHighlight, "--html '" + (shared / "mine.html").string() + "' " + q("in.lum"));
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_TRUE(isPage(readFile(at("victim"))));
}

// Without /proc (a chroot, a small container) the new file cannot be named
// through /proc/self/fd: it gets a random name from the start.
TEST_F(HostFiles, ThePageIsWrittenWithoutProc) {
  if (std::system("unshare -m sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs a mount namespace of its own (unshare -m, as root)";
  }
  // A sanitizer's runtime reads /proc/self/maps before the program starts.
  if (run("unshare -m sh -c \"mount -t tmpfs none /proc && exec '" + kHighlight + "' --version\"").status != 0) {
    GTEST_SKIP() << "the program itself does not start without /proc here";
  }
  write("in.lum", "int x;\n");
  write("page.html", kOldPage);
  const Outcome r = run("unshare -m sh -c \"mount -t tmpfs none /proc && exec '" + kHighlight + "' --html " +
                        q("page.html") + " " + q("in.lum") + "\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(isPage(readFile(at("page.html"))));
  EXPECT_EQ(names(), (std::vector<std::string>{"in.lum", "page.html"}));
}

// A failure after the new page is in place says so: a failed sync of the
// folder is no "cannot write".
TEST_F(HostFiles, AFailedSyncOfTheFolderSaysTheNewPageIsInPlace) {
  if (!straceWorks()) GTEST_SKIP() << "needs strace, allowed to trace";
  write("in.lum", "int x;\n");
  write("page.html", kOldPage);
  // fsync #1 is the new file's, #2 its folder's after the rename. The program
  // ends normally under the tracer, where LeakSanitizer cannot run: under the
  // sanitizers its leak check is off for this one run.
  const Outcome r = run("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" "
                        "strace -f -o /dev/null -e inject=fsync:error=EIO:when=2 '" + kHighlight + "' --html " +
                        q("page.html") + " " + q("in.lum"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "lumivex-highlight: '" + at("page.html") +
                       "' holds the new text, but the system could not confirm that it is on disk (syncing its "
                       "folder failed: Input/output error)\n");
  EXPECT_TRUE(isPage(readFile(at("page.html"))));
}

// As a user without privileges: what the user may not write is refused with
// the system's reason, and a file the user may write but not replace (another
// user's, or in a folder the user may not write) is written in place.
TEST_F(HostFiles, PermissionsAreTheUsersOwn) {
  const passwd* user = unprivilegedUser();
  if (user == nullptr) GTEST_SKIP() << "needs root and an unprivileged user to switch to";
  write("in.lum", "int x;\n");
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  if (!userCanRunCopies(*user)) GTEST_SKIP() << "the user cannot reach " << dir_ << " (its temporary folder)";
  const fs::path locked = dir_ / "locked";  // a folder the user may not write
  fs::create_directory(locked);

  struct Case {
    const char* name;
    fs::path target;
    uid_t owner;
    mode_t mode;
    Expect expect;
  };
  const Case cases[] = {
      {"the user's own read-only file", dir_ / "readonly.html", user->pw_uid, 0444, Expect::Refused},
      {"another user's file the user may not write", dir_ / "theirs.html", 0, 0644, Expect::Refused},
      {"another user's file the user may write", dir_ / "shared.html", 0, 0666, Expect::Written},
      {"the user's file in a folder the user may not write", locked / "mine.html", user->pw_uid, 0644,
       Expect::Written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(c.target) << kOldPage; }
    ASSERT_EQ(::chown(c.target.c_str(), c.owner, c.owner == 0 ? 0 : user->pw_gid), 0);
    ASSERT_EQ(::chmod(c.target.c_str(), c.mode), 0);
    const Outcome r = runAsUser(*user, kHighlight, "--html '" + c.target.string() + "' " + q("in.lum"));
    struct stat st {};
    ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (c.expect == Expect::Refused) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "lumivex-highlight: cannot write '" + c.target.string() + "': Permission denied\n");
      EXPECT_EQ(readFile(c.target), kOldPage);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(isPage(readFile(c.target)));
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

// A source the user may not read is refused with the system's reason by
// every program, and lexlist then leaves its listing alone.
TEST_F(HostFiles, AnUnreadableSourceIsRefusedWithTheReason) {
  const passwd* user = unprivilegedUser();
  if (user == nullptr) GTEST_SKIP() << "needs root and an unprivileged user to switch to";
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  if (!userCanRunCopies(*user)) GTEST_SKIP() << "the user cannot reach " << dir_ << " (its temporary folder)";
  write("locked.lum", "int x;\n");
  ASSERT_EQ(::chmod(at("locked.lum").c_str(), 0600), 0);  // root's own
  write("listing", "old listing\n");
  ASSERT_EQ(::chmod(at("listing").c_str(), 0666), 0);
  const std::string reason = "cannot open source '" + at("locked.lum") + "': Permission denied\n";
  for (const std::string& program : {kHighlight, kSpans}) {
    SCOPED_TRACE(program);
    const Outcome r = runAsUser(*user, program, q("locked.lum"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fs::path(program).filename().string() + ": " + reason);
  }
  const Outcome r = runAsUser(*user, kLexlist, q("locked.lum") + " " + q("listing"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "lexlist: " + reason);
  EXPECT_EQ(readFile(at("listing")), "old listing\n");
}

// A listing the user may not create says so: the folder's "Permission
// denied", not "No such file or directory" from looking for the file after.
TEST_F(HostFiles, AListingInAFolderTheUserMayNotWriteIsRefusedWithTheReason) {
  const passwd* user = unprivilegedUser();
  if (user == nullptr) GTEST_SKIP() << "needs root and an unprivileged user to switch to";
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  if (!userCanRunCopies(*user)) GTEST_SKIP() << "the user cannot reach " << dir_ << " (its temporary folder)";
  write("ok.lum", "int x;\n");
  fs::create_directory(at("locked"));  // root's, 0755
  const Outcome r = runAsUser(*user, kLexlist, q("ok.lum") + " " + q("locked/out.lst"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "err\nlexlist: cannot write listing '" + at("locked/out.lst") + "': Permission denied\n");
  const Outcome missing = runAsUser(*user, kLexlist, q("ok.lum") + " " + q("no/such/out.lst"));
  EXPECT_EQ(missing.err, "err\nlexlist: cannot write listing '" + at("no/such/out.lst") +
                             "': No such file or directory\n");
}

}  // namespace
