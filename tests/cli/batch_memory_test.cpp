// A batch run whose processing runs out of memory fails with the open/processing code and a
// message, and saves nothing: its counts would pass for a study with little traffic.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/owb_base.h"
#include "cli/batch_run.h"
#include "platform/memory_registry_store.h"
#include "processing/study_fixture.h"
#include "study/study_file.h"
#include "support/failing_allocations.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// A batch run that opens a study of a busy day and saves it, under an allocator that refuses
// every request of at least refuseFrom bytes.
struct MemoryRun {
  int code = 0;
  std::size_t refused = 0;
  std::string errors;
  bool saved = false;
};

MemoryRun RunBusyDay(std::size_t refuseFromAboveFile, std::size_t refuseBelowFile = 0) {
  test::TempDir home;
  test::TempDir share;
  OWBBase app({[&home](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               share.path(), nullptr, std::make_unique<MemoryRegistryStore>()});

  // A day of busy traffic: its decoded hits take many times the room of the counter memory
  // they come from, so a run that may hold the file but nothing much larger runs out while it
  // processes.
  test::HitStreamBuilder memory(test::StreamEncoding::kNibbleHigh);
  for (int i = 0; i < 20000; ++i) {
    const double t = 60.0 + i * 3.0;
    memory.Hit(0, t).Hit(1, t + 0.1).Hit(0, t + 0.3).Hit(1, t + 0.4);
  }
  DeviceData sample;
  test::SetUpStudy(sample, test::StreamEncoding::kNibbleHigh, test::OneLanePair(300));
  sample.status.studyStart = QVDateTime::FromParts(2024, 3, 5, 0, 0, 0).ToPacked();
  sample.rawMemory = memory.bytes();
  MemoryRun run;
  EXPECT_EQ(SaveStudy(sample, home.File("long.owb"), SaveStamp{}), kStudyFileOk);

  const std::string out = home.File("out.owb");
  app.Initialize("1.0.0.1", false,
                 "orlenta-workbench /O \"" + home.File("long.owb") + "\" /S \"" + out + "\"");
  const CommandLineParameters params = ParseProgramCommandLine(app);
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* err = open_memstream(&text, &length);
  {
    const std::size_t fileSize = std::filesystem::file_size(home.File("long.owb"));
    test::FailingAllocations noMemory(fileSize + refuseFromAboveFile - refuseBelowFile);
    run.code = RunBatch(app, params, nullptr, stdout, err);
    run.refused = noMemory.refused();
  }
  std::fclose(err);
  run.errors.assign(text, length);
  std::free(text);
  run.saved = std::filesystem::exists(out);
  return run;
}

TEST(BatchMemory, ProcessingThatRunsOutOfMemoryFailsAndSavesNothing) {
  const MemoryRun run = RunBusyDay(4096);
  EXPECT_GT(run.refused, 0u);
  EXPECT_EQ(run.code, kBatchCannotOpen);
  EXPECT_EQ(run.errors,
            "orlenta-workbench: processing the study ran out of memory; nothing was saved\n");
  EXPECT_FALSE(run.saved);
}

// A study file larger than the memory left cannot be opened, and the message says why.
TEST(BatchMemory, AStudyLargerThanTheMemoryLeftCannotBeOpened) {
  const MemoryRun run = RunBusyDay(0, 1);
  EXPECT_GT(run.refused, 0u);
  EXPECT_EQ(run.code, kBatchCannotOpen);
  EXPECT_NE(run.errors.find("cannot open "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("memory"), std::string::npos) << run.errors;
  EXPECT_FALSE(run.saved);
}

}  // namespace
}  // namespace owb
