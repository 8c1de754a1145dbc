// Reading outside files defensively and replacing files atomically.

#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace owb {
namespace {

namespace fs = std::filesystem;

// Views the string's characters as bytes without copying. The span is valid only while the string
// lives, which in each call here covers the write.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Sorted file names of a folder, so that comparisons do not depend on the order the directory
// yields them.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The id of a process that has ended.
pid_t EndedProcessId() {
  // The child exits at once and waitpid reaps it, so the returned id names a process that no
  // longer runs.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST(FileRead, ReadsARegularFileWhole) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("a.bin"), std::string(100000, 'q'));
  // The vector starts non-empty to show that a read replaces its contents rather than appending to
  // them.
  std::vector<std::uint8_t> bytes{1, 2};
  int error = -1;
  // The limit equals the file's size exactly, so a file as long as the limit is accepted.
  EXPECT_EQ(ReadFileBytes(dir.File("a.bin"), bytes, 100000, &error), FileReadResult::Ok);
  EXPECT_EQ(bytes.size(), 100000u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("missing"), bytes, 10, &error), FileReadResult::CannotOpen);
  EXPECT_EQ(error, ENOENT);
  // A failed open empties the output and sets the error to the open's errno.
  EXPECT_TRUE(bytes.empty());
}

// A pipe with no writer would block a plain open for ever; it is refused at once.
TEST(FileRead, PipeIsRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("f.owb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The read runs on another thread, so a blocking open would hang only that thread and the timed
  // wait below could notice it.
  auto reading = std::async(std::launch::async, [&] {
    std::vector<std::uint8_t> bytes;
    return ReadFileBytes(fifo, bytes, 1000);
  });
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked reader go before failing.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    reading.wait();
    if (writer >= 0) close(writer);
    FAIL() << "reading a pipe blocked";
  }
  EXPECT_EQ(reading.get(), FileReadResult::NotRegularFile);
}

TEST(FileRead, DevicesAndFoldersAreRefusedEvenBehindALink) {
  test::TempDir dir;
  // A link to a character device and a folder named like a study: the type check applies to what
  // the path finally names.
  fs::create_symlink("/dev/zero", dir.File("zero.owb"));
  fs::create_directory(dir.File("folder.owb"));
  for (const char* name : {"zero.owb", "folder.owb"}) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadFileBytes(dir.File(name), bytes, 1u << 20), FileReadResult::NotRegularFile)
        << name;
    EXPECT_TRUE(bytes.empty());
  }
}

// The length is checked before anything is read: a huge sparse file costs nothing.
TEST(FileRead, FileLongerThanTheLimitIsNotRead) {
  test::TempDir dir;
  const std::string path = dir.File("huge.owb");
  test::WriteWholeFile(path, "");
  // The file is 3 GiB, against limits of 2 GiB and 4 KiB. Both must reject it from its length
  // alone.
  fs::resize_file(path, std::uint64_t{3} << 30);
  InputFile file;
  EXPECT_EQ(file.Open(path, std::uint64_t{2} << 30), FileReadResult::TooLarge);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadFileBytes(path, bytes, 4096), FileReadResult::TooLarge);
  EXPECT_TRUE(bytes.empty());
}

TEST(FileRead, PartsAreReadInTurn) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("a"), "headbody");
  InputFile file;
  ASSERT_EQ(file.Open(dir.File("a"), 8), FileReadResult::Ok);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(file.ReadAppend(bytes, 4), FileReadResult::Ok);
  EXPECT_EQ(file.remaining(), 4u);
  // Asking for 5 bytes when 4 remain fails, yet the next call still gets the last 4. The failed
  // request therefore consumed and appended nothing.
  EXPECT_EQ(file.ReadAppend(bytes, 5), FileReadResult::ReadFailed);  // more than is there
  ASSERT_EQ(file.ReadAppend(bytes, 4), FileReadResult::Ok);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "headbody");
}

TEST(FileSave, ReplacesTheFileAndLeavesNothingElse) {
  test::TempDir dir;
  const std::string path = dir.File("s.owb");
  test::WriteWholeFile(path, "old");
  ASSERT_EQ(WriteFileAtomically(path, Bytes("new")), FileWriteResult::Ok);
  EXPECT_EQ(test::ReadWholeFile(path), "new");
  // Only the target remains, so the temporary file used for the replacement did not stay behind.
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"s.owb"});
}

// Temporary files of saves that were killed are cleared by the next save; one that belongs to
// a save still running elsewhere is left alone.
TEST(FileSave, RemovesTemporaryFilesOfInterruptedSaves) {
  test::TempDir dir;
  const std::string path = dir.File("s.owb");
  // These are names of the form path.tmpN, and all of them are expected to be removed.
  for (int n = 0; n < 100; ++n) test::WriteWholeFile(path + ".tmp" + std::to_string(n), "torn");
  // These names have the form path.tmp-pid-suffix. The one with an ended process id is cleared,
  // while the one with the test runner's parent id, a live process, is kept.
  const std::string ended = path + ".tmp-" + std::to_string(EndedProcessId()) + "-1a2b";
  const std::string running = path + ".tmp-" + std::to_string(getppid()) + "-1a2b";
  test::WriteWholeFile(ended, "torn");
  test::WriteWholeFile(running, "busy");
  // A temporary name that belongs to another target file must survive.
  test::WriteWholeFile(dir.File("other.owb.tmp0"), "not ours");

  ASSERT_EQ(WriteFileAtomically(path, Bytes("study")), FileWriteResult::Ok);
  EXPECT_EQ(test::ReadWholeFile(path), "study");
  // FileNamePart yields the bare name, matching the entries NamesIn lists.
  EXPECT_EQ(NamesIn(dir.path()),
            (std::vector<std::string>{"other.owb.tmp0", "s.owb", FileNamePart(running)}));
}

TEST(FileSave, KeepsThePermissionsOfTheReplacedFile) {
  test::TempDir dir;
  const std::string path = dir.File("private.owb");
  test::WriteWholeFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomically(path, Bytes("new")), FileWriteResult::Ok);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets what any new file gets.
  const mode_t mask = umask(022);
  // umask can only be read by setting it, so 022 was set just above and the old mask is restored
  // here. A new file should get 0666 minus that mask.
  umask(mask);
  ASSERT_EQ(WriteFileAtomically(dir.File("new.owb"), Bytes("x")), FileWriteResult::Ok);
  ASSERT_EQ(stat(dir.File("new.owb").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

// Saving through a link replaces the file it points to; the link stays a link.
TEST(FileSave, SavesThroughSymbolicLinks) {
  test::TempDir dir;
  fs::create_directory(dir.File("real"));
  test::WriteWholeFile(dir.File("real/study.owb"), "old");
  fs::create_symlink("real/study.owb", dir.File("link.owb"));
  fs::create_symlink("link.owb", dir.File("chain.owb"));
  // This link's target does not exist yet, so saving through it must create the target file.
  fs::create_symlink("real/later.owb", dir.File("dangling.owb"));

  ASSERT_EQ(WriteFileAtomically(dir.File("chain.owb"), Bytes("new")), FileWriteResult::Ok);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.owb")));
  EXPECT_TRUE(fs::is_symlink(dir.File("chain.owb")));
  EXPECT_EQ(test::ReadWholeFile(dir.File("real/study.owb")), "new");

  ASSERT_EQ(WriteFileAtomically(dir.File("dangling.owb"), Bytes("made")), FileWriteResult::Ok);
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.owb")));
  EXPECT_EQ(test::ReadWholeFile(dir.File("real/later.owb")), "made");

  // A link to itself cannot be resolved, so the save fails at creation with ELOOP instead of
  // replacing the link.
  fs::create_symlink("loop.owb", dir.File("loop.owb"));
  int error = 0;
  EXPECT_EQ(WriteFileAtomically(dir.File("loop.owb"), Bytes("x"), &error),
            FileWriteResult::CannotCreate);
  EXPECT_EQ(error, ELOOP);
}

// A file the user may not write is not replaced, as writing it in place would have failed;
// whoever may write it (the superuser) replaces it as before.
TEST(FileSave, ReadOnlyFileIsReplacedOnlyByWhoMayWriteIt) {
  test::TempDir dir;
  const std::string path = dir.File("locked.owb");
  test::WriteWholeFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Probes whether this process may write the file, since a superuser may write despite mode 0444.
  // The expectations below branch on the answer.
  const int probe = open(path.c_str(), O_WRONLY);
  const bool writable = probe >= 0;
  if (probe >= 0) close(probe);

  int error = 0;
  const FileWriteResult result = WriteFileAtomically(path, Bytes("new"), &error);
  if (writable) {
    EXPECT_EQ(result, FileWriteResult::Ok);
    EXPECT_EQ(test::ReadWholeFile(path), "new");
  } else {
    EXPECT_EQ(result, FileWriteResult::NotWritable);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(test::ReadWholeFile(path), "old");
  }
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"locked.owb"});
  chmod(path.c_str(), 0644);
}

TEST(FileSave, FailuresCarryTheSystemsReason) {
  test::TempDir dir;
  int error = 0;
  EXPECT_EQ(WriteFileAtomically(dir.File("missing/s.owb"), Bytes("x"), &error),
            FileWriteResult::CannotCreate);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(OsErrorText(error), "No such file or directory");
  fs::create_directory(dir.File("folder.owb"));
  // A folder at the target path is refused as not writable, with EISDIR, and stays in place
  // instead of being replaced by a file.
  EXPECT_EQ(WriteFileAtomically(dir.File("folder.owb"), Bytes("x"), &error),
            FileWriteResult::NotWritable);
  EXPECT_EQ(error, EISDIR);
  EXPECT_TRUE(fs::is_directory(dir.File("folder.owb")));
}

}  // namespace
}  // namespace owb
