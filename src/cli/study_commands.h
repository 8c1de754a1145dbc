#pragma once
// "--dump-json <study file>" and "--summary <study file>": one study loaded, decoded and
// processed without prompts, then written as JSON for scripts or summarised for a person.

#include <cstdio>
#include <string>

namespace owb {

class OWBBase;

inline constexpr int kDumpJsonUnreadable = 10;

// Loads the study into the application's file study with the default scheme when it has none and
// the preferred bins; false (reason on err) when the file cannot be read.
bool LoadForDecoding(OWBBase& app, const std::string& path, std::FILE* err);

// Loads the study into the application's file study with the default scheme when it has none
// and the preferred bins; false (reason on err) when the file cannot be read.
bool LoadForDecoding(OWBBase& app, const std::string& path, std::FILE* err);

// Writes the document to out, with explain each vehicle's "rule"; returns 0, or
// kDumpJsonUnreadable with the reason on err when the file cannot be read.
int DumpStudyJson(OWBBase& app, const std::string& path, std::FILE* out, std::FILE* err, bool explain = false);

// The same run, told in a few lines for a person. Same results.
int SummarizeStudy(OWBBase& app, const std::string& path, std::FILE* out, std::FILE* err);

}  // namespace owb
