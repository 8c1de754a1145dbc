#pragma once
// Scheme files (".owz") and the stream form of a scheme that study files embed.
//
// File: the 23-byte marker "OrlentaWorkbench.Scheme" (optional on reading), then the stream
// form: a 32-bit version (0 or 1; this system writes 1), the 1136-byte header, 356 bytes per
// class, 12 bytes per table entry (version 1 only), and, when the header says rules are present,
// 88 bytes per rule in pre-order followed by an all-zero closing record.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "schemes/classification_scheme.h"

namespace owb {

inline constexpr char kSchemeFileMarker[] = "OrlentaWorkbench.Scheme";
inline constexpr std::size_t kSchemeFileMarkerSize = 23;
inline constexpr std::uint32_t kSchemeFileVersion = 1;
inline constexpr std::size_t kSchemeHeaderSize = 1136;
inline constexpr std::size_t kClassRecordSize = 356;
inline constexpr std::size_t kTableEntrySize = 12;
inline constexpr std::size_t kRuleRecordSize = 88;

// The one error of the system that is raised rather than returned: a scheme written by a newer
// program. Whoever reports a failed load catches it.
class SchemeVersionError : public std::runtime_error {
 public:
  SchemeVersionError() : std::runtime_error("Scheme version newer than software supports!") {}
};

// Result codes of reading.
enum SchemeReadResult : int {
  kSchemeOk = 0,
  kSchemeCannotOpen = -2,
  kSchemeVersionShort = -3,
  kSchemeHeaderShort = -4,
  kSchemeClassesShort = -5,
  kSchemeTableShort = -6,
  kSchemeNoPlaceForRule = 1,        // a rule that follows nothing that promised it
  kSchemeSubRuleHasPrevious = 2,    // a first sub-rule claims a previous sibling
  kSchemeFirstRuleHasPrevious = 3,  // the first rule claims a previous sibling
  kSchemeSubRulesMissing = 5,       // promised sub-rules never came (below the top level)
  kSchemeNextMissing = 6,           // a promised next sibling never came (below the top level)
  kSchemeTopSubRulesMissing = 10,
  kSchemeTopNextMissing = 11,
};

// Result codes of writing.
enum SchemeWriteResult : int {
  kSchemeWriteOk = 0,
  kSchemeCannotCreate = -2,
  kSchemeVersionNotWritten = -3,
  kSchemeHeaderNotWritten = -4,
  kSchemeClassesNotWritten = -5,
  kSchemeTableNotWritten = -6,
  kSchemeRuleNotWritten = 1,
  kSchemeClosingNotWritten = 10,
};

// Reads the stream form at the reader's position. On -3..-6 the scheme is all zero; on 1..3 the
// rules read so far are kept; on 5, 6, 10, 11 the missing rules' promises are removed.
// protectedId is set to 0. Throws SchemeVersionError (after clearing the scheme) for version 2
// or more.
int ReadSchemeData(ClassificationScheme& scheme, ByteReader& in);

// The length of the stream form at the start of bytes, through the closing rule record; 0 when it
// is cut short. A data file marks the end of the scheme it carries only by that closing record,
// so it is found by the reader's own rule (after the first rule record, the first one without
// any link marker) even when the rule tree inside is damaged.
std::size_t SchemeStreamLength(std::span<const std::uint8_t> bytes);

// Reads a whole scheme file's bytes: the marker when present, then the stream form.
int ReadSchemeBytes(ClassificationScheme& scheme, std::span<const std::uint8_t> bytes);

// Loads a scheme file: 0, -2 when it cannot be opened, else as ReadSchemeData (which may throw).
int LoadScheme(ClassificationScheme& scheme, const std::string& path);

// Writes the stream form. First the reserved areas that saving clears are zeroed and `checksum`
// is set, in the scheme itself, so that the written bytes and the scheme agree. Returns 0.
int WriteSchemeData(ClassificationScheme& scheme, ByteWriter& out);

// Saves a scheme file. An existing file is first renamed to the ".old" name, and is put back
// when the new file cannot be created or its header cannot be written; after a complete write
// the ".old" file is deleted. Returns 0, -2, -3..-6, 1 or 10 (see SchemeWriteResult); with 1
// or 10 both files are kept.
int SaveScheme(ClassificationScheme& scheme, const std::string& path);

// The check value of a scheme, over the header (without the fields that change without changing
// what the scheme does), the table entries, the classes and the rules.
std::uint32_t SchemeChecksum(const ClassificationScheme& scheme);

// Whether a scheme read from outside is damaged: its checksum does not match, or it holds a
// value no scheme this program writes can hold (a rule index beyond kMaxRuleTestIndex). A
// damaged scheme is never used for processing.
bool SchemeIsDamaged(const ClassificationScheme& scheme);

}  // namespace owb
