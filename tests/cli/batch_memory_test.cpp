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
#include "study/study_file.h"
#include "support/failing_allocations.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

TEST(BatchMemory, ProcessingThatRunsOutOfMemoryFailsAndSavesNothing) {
  test::TempDir home;
  test::TempDir share;
  OWBBase app({[&home](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               share.path(), nullptr, std::make_unique<MemoryRegistryStore>()});

  // Ten weeks between the start and the reading of the counter, and a scheme of 255 classes:
  // room for the bins of every minute is far more than the run may have.
  DeviceData sample;
  sample.SetModel("KD2100");
  sample.status.studyStart = QVDateTime::FromParts(2026, 1, 5, 8, 0, 0).ToPacked();
  sample.status.unitClock = QVDateTime::FromParts(2026, 3, 30, 8, 0, 0).ToPacked();
  sample.rawMemory.assign(64, 0);
  ClassificationScheme scheme;
  scheme.SetClassCount(255);
  sample.AttachScheme(&scheme, "Wide");
  ASSERT_EQ(SaveStudy(sample, home.File("long.owb"), SaveStamp{}), kStudyFileOk);

  const std::string out = home.File("out.owb");
  app.Initialize("1.0.0.1", false,
                 "orlenta-workbench /O \"" + home.File("long.owb") + "\" /S \"" + out + "\"");
  const CommandLineParameters params = ParseProgramCommandLine(app);
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* err = open_memstream(&text, &length);
  int code = 0;
  std::size_t refused = 0;
  {
    test::FailingAllocations noMemory(std::size_t{1} << 30);
    code = RunBatch(app, params, nullptr, stdout, err);
    refused = noMemory.refused();
  }
  std::fclose(err);
  const std::string errors(text, length);
  std::free(text);

  EXPECT_GT(refused, 0u);
  EXPECT_EQ(code, kBatchCannotOpen);
  EXPECT_EQ(errors,
            "orlenta-workbench: processing the study ran out of memory; nothing was saved\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace owb
