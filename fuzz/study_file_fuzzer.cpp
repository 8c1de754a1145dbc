// Study files from outside: ".owb" images of every version and ".oxd" files of the earlier
// generation. The first input byte chooses the reader. Whatever is read must write back as
// version 4 and read again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "schemes/scheme_list.h"
#include "study/device_data.h"
#include "study/legacy_study_file.h"
#include "study/study_file.h"

namespace {

const owb::ClassificationSchemeList& EmptySchemeList() {
  static const owb::ClassificationSchemeList list([] { return 1u; });
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  owb::DeviceData study;
  const std::int32_t result = (data[0] & 1) != 0
                                  ? owb::LoadLegacyStudy(study, bytes, EmptySchemeList())
                                  : owb::ReadStudyImage(study, bytes);
  if (result != owb::kStudyFileOk && result != owb::kStudyFileSeveralStudies) return 0;

  const owb::SaveStamp stamp;
  const std::vector<std::uint8_t> image = owb::WriteStudyImage(study, 4, stamp);
  owb::DeviceData again;
  if (owb::ReadStudyImage(again, image) != owb::kStudyFileOk) std::abort();
  if (owb::WriteStudyImage(again, 4, stamp) != image) std::abort();
  return 0;
}
