// Scripted export requests: any bytes are read into a request or refused with a message, and a
// request that is read names a period that ends after it starts and files that stay in their
// folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/export_request.h"
#include "exports/safe_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace owb;
  ExportRequest request;
  const std::string message = ParseExportRequest(
      std::string_view(reinterpret_cast<const char*>(data), size), ExportSettings{}, request);
  if (!message.empty()) return 0;
  if (request.study.empty()) __builtin_trap();
  if (!request.wholeDays && !(request.range.start < request.range.end)) __builtin_trap();
  for (const FilenameNode& node : request.files.nodes()) {
    if (!IsUsableFileName(node.name)) __builtin_trap();
  }
  return 0;
}
