// The program's own hit decoder reads the generated memory of every format to the generated
// hits, channel for channel and tick for tick, with the attributes of the eight-byte records.

#include <gtest/gtest.h>

#include <vector>

#include "processing/decode_hit_stream.h"
#include "processing/hit_stream_format.h"
#include "study/model_table.h"
#include "tools/generator_fixtures.h"
#include "traffic-gen/generator.h"

namespace owb::trafficgen {
namespace {

class ProductDecoder : public ::testing::TestWithParam<MemoryFormat> {};

TEST_P(ProductDecoder, ReadsTheGeneratedHits) {
  const Scenario scenario = test::BusyScenario(GetParam());
  const GeneratedTraffic g = GenerateTraffic(scenario, test::TwoWayPairLayout());
  const ModelInfo* model = FindModel(ModelCodeOf(scenario));
  ASSERT_NE(model, nullptr);
  // The generator writes the format the program reads for the model it names.
  const HitStreamFormat format = ChooseHitStreamFormat(model->storageKind, model->deviceKind, model->highResolution);
  ASSERT_EQ(format.encoding, InfoOf(GetParam()).encoding);
  ASSERT_EQ(format.tickRate, InfoOf(GetParam()).tickRate);

  HitList decoded;
  DecodeHitStream(format, 0, g.memory, decoded);
  const std::vector<StreamHit> expected = StreamHitsOf(g.hits, GetParam());
  ASSERT_EQ(decoded.size(), expected.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    ASSERT_EQ(decoded[i].time.ticks, expected[i].ticks) << "hit " << i;
    ASSERT_EQ(decoded[i].channel, expected[i].channel) << "hit " << i;
    if (GetParam() == MemoryFormat::EightByte) {
      ASSERT_EQ(decoded[i].attribute2, (expected[i].attribute & 0x80) ? 2 : 0) << "hit " << i;
      ASSERT_EQ(decoded[i].attribute3, expected[i].attribute & 0x3F) << "hit " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ProductDecoder,
                         ::testing::Values(MemoryFormat::NibbleHigh, MemoryFormat::NibbleLow,
                                           MemoryFormat::EightByte, MemoryFormat::Carry),
                         [](const auto& info) {
                           std::string name = InfoOf(info.param).name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace owb::trafficgen
