/*
 * Recognises batch option names, given without their slash and in any case, by a linear search of
 * one fixed table. The table also records whether each option is followed by a value.
 */
#include "cli/option_names.h"

#include <array>

#include "core/text_util.h"

namespace owb {
namespace {

struct OptionName {
  std::string_view name;
  // True for C as well, although its value may be left out.
  bool takesValue;
};

constexpr std::array<OptionName, 30> kOptions{{
    {"UPDATING", false}, {"HELP", false},     {"O", true},        {"C", true},
    {"D", false},        {"CLEAR", false},    {"ID", true},       {"FIRMWARE", true},
    {"S", true},         {"E", true},         {"P", true},        {"L", true},
    {"I", true},         {"ET", true},        {"ETS", true},      {"EF", true},
    {"MEASURE", true},   {"LOCATION", true},  {"COMMENTS", true}, {"LAYOUT", true},
    {"SPACING", true},   {"CHANNELS", true},  {"L1NAME", true},   {"L2NAME", true},
    {"L3NAME", true},    {"L4NAME", true},    {"AXLES", true},    {"SPEED", true},
    {"DWELL", true},     {"SCHEME", true},
}};

// Returns a pointer into the static table, which lives for the whole program. The first
// case-insensitive match wins, so "clear" finds CLEAR.
const OptionName* Find(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (EqualsIgnoreCase(option.name, name)) return &option;
  }
  return nullptr;
}

}  // namespace

bool IsBatchOption(std::string_view name) { return Find(name) != nullptr; }

bool BatchOptionTakesValue(std::string_view name) {
  const OptionName* option = Find(name);
  // An unknown name counts as taking no value.
  return option != nullptr && option->takesValue;
}

}  // namespace owb
