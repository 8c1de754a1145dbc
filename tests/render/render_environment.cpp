// Every renderer test runs inside one Qt application on the offscreen platform, as a batch run
// without a display does.

#include <gtest/gtest.h>

#include "render/render_session.h"

namespace {

class RenderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { session_ = std::make_unique<owb::RenderSession>(); }
  void TearDown() override { session_.reset(); }

 private:
  std::unique_ptr<owb::RenderSession> session_;
};

[[maybe_unused]] ::testing::Environment* const kRenderEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace
