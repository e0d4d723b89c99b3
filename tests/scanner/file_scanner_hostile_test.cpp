// The file scanner on very large sources: one line of 10 MB, and 100 MB whose
// scan must not hold memory in proportion to the file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scanner/lex.h"

namespace {

namespace fs = std::filesystem;

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class LargeSource : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumivex-large-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Writes piece repeated until the file holds at least bytes.
  fs::path writeRepeated(const std::string& piece, std::size_t bytes, const std::string& tail = "") {
    const auto path = dir_ / "in.lum";
    std::ofstream out(path, std::ios::binary);
    std::string block;
    while (block.size() < (1u << 20)) block += piece;
    for (std::size_t written = 0; written < bytes; written += block.size()) out << block;
    out << tail;
    return path;
  }

  int32_t analyze(Lex::LexAnalyser& r, const fs::path& in) {
    return r.Analyze(in.u16string().c_str(), (dir_ / "out.txt").u16string().c_str());
  }

  fs::path dir_;
};

TEST_F(LargeSource, OneLineOfTenMegabytes) {
  Lex::LexAnalyser r;
  const auto in = writeRepeated("x = y + 1;" + std::string(90, ' '), 10u << 20);
  EXPECT_EQ(analyze(r, in), 0);
  EXPECT_EQ(r.state, Lex::S_END);
  EXPECT_EQ(r.lexemes.size() % 6, 0u);
  EXPECT_EQ(r.idents.size(), 2u);
  EXPECT_EQ(fs::file_size(dir_ / "out.txt"), r.lexemes.size() / 6 *
            std::string("Identeficator x type 4\nRazdelitel = type 2\nIdenteficator y type 4\n"
                        "Razdelitel + type 2\nConstanta 1 type 3\nRazdelitel ; type 2\n").size());
}

// Comments, blanks and line ends record nothing, so a scan of 100 MB of them
// holds no more than the streams' buffers.
TEST_F(LargeSource, HundredMegabytesInBoundedMemory) {
  const auto in = writeRepeated("/* \"every\" byte \x80\xff\r\n but the end */  \r\n", 100u << 20,
                                "program");
  const long before = peakKilobytes();
  Lex::LexAnalyser r;
  EXPECT_EQ(analyze(r, in), 0);
  EXPECT_EQ(r.state, Lex::S_END);
  ASSERT_EQ(r.lexemes.size(), 1u);
  EXPECT_STREQ(r.get(0).get_value(), "program");
  EXPECT_LT(peakKilobytes() - before, 16 * 1024);
}

}  // namespace
