#pragma once
// Sections and lane masks. The class, speed and gap tables are split into sections 1 to 4 (the
// lanes) and 5 (the total of all lanes); a selection names lanes by a mask (bits 0 to 3 the
// lanes, bit 31 the total). Each file of an export carries the form its writer reads: the CSV
// class, speed and gap writers read a section, every other writer a lane mask.

#include <cstdint>

namespace owb {

inline constexpr std::int32_t kTotalSectionNumber = 5;

// The section of a mask's lowest set bit among the lanes, else 5 for the total bit; 0 when the
// mask names neither (no lane given).
std::int32_t SectionOfLaneMask(std::uint32_t mask);

// The mask of one section: lane n gives bit n - 1, the total bit 31; 0 for anything else.
std::uint32_t LaneMaskOfSection(std::int32_t section);

// A mask that gives no lane stands for every lane of the study and, with more than one lane,
// their total; any other mask is kept.
std::uint32_t LaneMaskOrEveryLane(std::uint32_t mask, int laneCount);

// Whether the file of this export type and kind is written by a writer that reads a section.
bool WriterReadsSection(std::int32_t exportType, std::int32_t kind);

// The value a file entry carries for its writer, from the selection's lane mask or from a
// section.
std::uint32_t FileValueFromLaneMask(std::int32_t exportType, std::int32_t kind, std::uint32_t mask);
std::uint32_t FileValueFromSection(std::int32_t exportType, std::int32_t kind,
                                   std::int32_t section);

}  // namespace owb
