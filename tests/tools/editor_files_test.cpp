// The editor's files beside the source: recovery files of unsaved text
// (private, written whole, found orphaned only once no editor holds them)
// and the watch of a file that other programs may change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "disk_watch.h"
#include "recovery_file.h"
#include "tools/common/file_descriptor.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

/// XDG_STATE_HOME in a fresh folder of the test's own while it lives.
class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("editor_files_test-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    if (const char* old = std::getenv("XDG_STATE_HOME")) saved_ = old;
    ::setenv("XDG_STATE_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty()) {
      ::unsetenv("XDG_STATE_HOME");
    } else {
      ::setenv("XDG_STATE_HOME", saved_.c_str(), 1);
    }
    fs::remove_all(home_);
  }
  fs::path folder() const { return home_ / "lumivex-editor" / "recovery"; }

  fs::path home_;
  std::string saved_;
};

TEST_F(EditorFilesTest, ARecoveryFileIsPrivateWholeAndGoneWithItsBuffer) {
  const fs::path source = home_ / "prog.lum";
  fs::path kept;
  {
    Editor::RecoveryFile file(source);
    EXPECT_EQ(file.Write("int a;\n"), "");
    EXPECT_EQ(file.Write("int a; x = 1;\n"), "");  // replaces the first, whole
    kept = file.Path();
    EXPECT_EQ(kept.parent_path(), folder());
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(contentsOf(kept).ends_with("\nint a; x = 1;\n"));
    // This process holds it: it is nobody's orphan.
    EXPECT_TRUE(Editor::FindOrphanedText(source).empty());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder())) files += entry.path().extension() == ".recovery";
    EXPECT_EQ(files, 1);  // no temporary file stays beside it
  }
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(EditorFilesTest, AnOrphanIsOneWhoseLockNoProcessHolds) {
  const fs::path source = home_ / "prog.lum";
  fs::path written;
  {
    Editor::RecoveryFile file(source);
    ASSERT_EQ(file.Write("write(1);"), "");
    written = file.Path();
  }
  // What a killed editor of pid 1 would have left: its file, its lock file, no lock held.
  ASSERT_TRUE(fs::exists(folder()));
  const std::string mine = written.filename().native();
  const std::string key = mine.substr(0, mine.find('-'));
  const fs::path orphan = folder() / (key + "-1.recovery");
  const fs::path lock = folder() / (key + "-1.lock");
  put(orphan, "lumivex-editor recovery 1\nfile " + std::to_string(fs::absolute(source).native().size()) + "\n" +
                  fs::absolute(source).native() + "\nint lost;\n");
  put(lock, "");
  put(folder() / (key + "-2.recovery"), "not a recovery file");

  std::vector<Editor::OrphanedText> found = Editor::FindOrphanedText(source);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].recovery, orphan);
  EXPECT_EQ(found[0].file, fs::absolute(source));
  EXPECT_EQ(found[0].bytes, "int lost;\n");
  EXPECT_TRUE(Editor::FindOrphanedText(home_ / "other.lum").empty());
  EXPECT_TRUE(Editor::FindOrphanedText({}).empty());  // no untitled text was kept

  {  // a running editor holds the lock: not an orphan
    const ToolSupport::FileDescriptor held(::open(lock.c_str(), O_RDWR));
    ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
    EXPECT_TRUE(Editor::FindOrphanedText(source).empty());
  }
  Editor::RemoveOrphan(orphan);
  EXPECT_FALSE(fs::exists(orphan));
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_TRUE(Editor::FindOrphanedText(source).empty());
}

TEST_F(EditorFilesTest, AChangeOnDiskIsToldOnceForEachStateOfTheFile) {
  int argc = 1;
  char name[] = "editor_files_test";
  char* argv[] = {name, nullptr};
  const QCoreApplication app(argc, argv);  // the system's file watch needs one
  const fs::path file = home_ / "watched.lum";
  put(file, "int a;\n");
  Editor::DiskWatch watch;
  watch.Follow(file);
  EXPECT_FALSE(watch.NewChange());
  EXPECT_FALSE(watch.ChangedSinceFollowed());
  put(file, "int a; int b;\n");
  const auto changed = watch.NewChange();
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->exists);
  EXPECT_FALSE(watch.NewChange());  // told once
  EXPECT_TRUE(watch.ChangedSinceFollowed());
  fs::remove(file);
  const auto removed = watch.NewChange();
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->exists);
  EXPECT_FALSE(watch.ChangedSinceFollowed());  // nothing there to overwrite
  watch.Follow(file);  // saved again where there was none
  put(file, "x");
  EXPECT_TRUE(watch.NewChange());  // made by another program
  EXPECT_TRUE(watch.ChangedSinceFollowed());
  watch.Follow(file);
  EXPECT_FALSE(watch.ChangedSinceFollowed());
}

}  // namespace
