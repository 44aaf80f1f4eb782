// The diagnostic log: its opening and closing lines, messages written
// verbatim and cut to 79 characters, and switching files.
#include "engine/display/error_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace {

// Short, in this test process's own temporary folder (removed at exit).
using support::Read_File;
using support::Temp_Path;

// The whole opening line; the paths here are short enough not to be cut.
std::string Opening(const std::string& path) {
  // The fixed text around the path is 31 characters long, newlines included, so a path of up to 48
  // characters keeps the line within the 79 allowed.
  std::string line = "\nOpening Error Output File (" + path + "):\n";
  EXPECT_LE(line.size(), 79u);
  return line;
}
const std::string kClosing = "\nClosing Error Output File.";

// Opens nothing itself, so it relies on no log being open when it starts.
TEST(ErrorLogTest, MessagesWithoutALogAreDropped) {
  EXPECT_EQ(Write_Error("\nCreate BOB %d", 4), 0);
  EXPECT_EQ(Close_Error_File(), 0);
}

TEST(ErrorLogTest, OpeningWritesOnlyTheOpeningLine) {
  std::string path = Temp_Path("log.txt");
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  ASSERT_NE(fp_error, nullptr);
  // The file is read while the log is still open: the flush brings the buffered line to disk, and
  // no closing line may be there yet.
  fflush(fp_error);
  EXPECT_EQ(Read_File(path), Opening(path));
}

TEST(ErrorLogTest, MessagesThenClosingLineAndCloseTwice) {
  std::string path = Temp_Path("log.txt");
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  EXPECT_EQ(Write_Error("\nCreate BOB %d", 4), 1);
  // A null format is refused even with a log open, and the comparison of the whole file below
  // shows that it adds no text.
  EXPECT_EQ(Write_Error(nullptr), 0);
  EXPECT_EQ(Close_Error_File(), 1);
  EXPECT_EQ(fp_error, nullptr);
  EXPECT_EQ(Close_Error_File(), 0);
  EXPECT_EQ(Read_File(path), Opening(path) + "\nCreate BOB 4" + kClosing);
}

TEST(ErrorLogTest, PercentSignsAfterFormattingAreWrittenAsTheyAre) {
  // The path carries percent signs too, so the opening line is held to the same rule as the
  // message: once formatted, text must not serve as a format again.
  std::string path = Temp_Path("%d%s.txt");
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  Write_Error("%s", "\nloaded 50% of %d files");
  Close_Error_File();
  EXPECT_EQ(Read_File(path), Opening(path) + "\nloaded 50% of %d files" + kClosing);
}

TEST(ErrorLogTest, LongMessagesAreCutTo79Characters) {
  std::string path = Temp_Path("log.txt");
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  std::string long_text(200, 'x');
  // Cutting is not a failure: the call still returns 1, and the closing line follows straight
  // after the 79th x.
  EXPECT_EQ(Write_Error("%s", long_text.c_str()), 1);
  Close_Error_File();
  EXPECT_EQ(Read_File(path), Opening(path) + std::string(79, 'x') + kClosing);
}

TEST(ErrorLogTest, OpeningAnotherFileClosesTheFirst) {
  std::string first = Temp_Path("first.txt"), second = Temp_Path("second.txt");
  ASSERT_EQ(Open_Error_File(first.c_str()), 1);
  // There is no close in between, so the first file can only get its closing line from this second
  // open.
  ASSERT_EQ(Open_Error_File(second.c_str()), 1);
  Write_Error("\nsecond");
  Close_Error_File();
  EXPECT_EQ(Read_File(first), Opening(first) + kClosing);
  EXPECT_EQ(Read_File(second), Opening(second) + "\nsecond" + kClosing);
}

TEST(ErrorLogTest, FailedOpenKeepsTheOldLog) {
  std::string path = Temp_Path("log.txt");
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  // Kept to show that the failed open leaves the very same stream in place. The final comparison
  // also rules out a closing line written before "still here".
  FILE* old_log = fp_error;
  EXPECT_EQ(Open_Error_File((::testing::TempDir() + "/no_such_dir/log.txt").c_str()), 0);
  EXPECT_EQ(fp_error, old_log);
  EXPECT_EQ(Write_Error("\nstill here"), 1);
  Close_Error_File();
  EXPECT_EQ(Read_File(path), Opening(path) + "\nstill here" + kClosing);
}

}  // namespace
