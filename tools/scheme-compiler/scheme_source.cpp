/*
 * Compiles a line-based scheme source text into a ClassificationScheme. Header directives set
 * scheme fields and define classes; after a line holding only 'rules', each line is one indented
 * rule. Words splits each line, and small parsers turn numbers, lengths and ranges into values.
 * Any bad input throws a SourceError through Fail, which CompileSchemeSource catches once and
 * reports with the number of the line being read. Rule nesting is tracked as the last rule at each
 * indent level. DescribeSchemeRules walks the result back into indented text.
 */
#include "scheme_source.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/code_page.h"
#include "core/qv_date_time.h"
#include "schemes/describe_rule.h"

namespace owb {
namespace {

// An error of the line being compiled.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every parse error in this file leaves through here; CompileSchemeSource catches it and adds the
// current line number.
[[noreturn]] void Fail(const std::string& message) { throw SourceError(message); }

// Splits a line into words; a quoted text is one word (without its quotes); '#' outside quotes
// starts a comment.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Carriage returns count as blanks, so CRLF line ends split the same way as plain newlines.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // A quoted word runs to the next quote, so blanks and '#' inside it stay in the word; an
      // empty pair "" gives an empty word.
      std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) Fail("unterminated quoted text");
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // An unquoted word ends at a blank, a carriage return or '#', so 'a#b' is the word 'a'
      // followed by a comment.
      std::size_t end = line.find_first_of(" \t\r#", i);
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// Whole digits only: a sign or a leading blank is rejected by from_chars, trailing characters fail
// the end check, and parsing into 64 bits lets a value above max be refused before the narrowing
// cast.
std::uint32_t Unsigned(const std::string& word, std::uint32_t max = UINT32_MAX) {
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || v > max) {
    Fail("'" + word + "' is not a whole number up to " + std::to_string(max));
  }
  return static_cast<std::uint32_t>(v);
}

// Parsed into 64 bits and range-checked, so an out-of-range id fails instead of wrapping; a
// leading '-' is accepted.
std::int32_t Signed(const std::string& word) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || v < INT32_MIN || v > INT32_MAX) {
    Fail("'" + word + "' is not a 32-bit number");
  }
  return static_cast<std::int32_t>(v);
}

// A decimal with at most two decimals, in hundredths.
std::uint64_t Hundredths(const std::string& word) {
  // Splits at the first dot: '10.1' gives whole '10' and fraction '1', padded to '10', so 1010;
  // '7' gives 700. '.5', '5.' and three decimals are refused, and a second dot leaves a fraction
  // that fails.
  std::size_t dot = word.find('.');
  std::string whole = word.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : word.substr(dot + 1);
  if (whole.empty() || frac.size() > 2 || (dot != std::string::npos && frac.empty())) {
    Fail("'" + word + "' is not a number with at most two decimals");
  }
  while (frac.size() < 2) frac += '0';
  // The whole part is capped at 10,000,000, which keeps later products such as hundredths times
  // 3048 well inside 64 bits.
  return std::uint64_t{Unsigned(whole, 10000000)} * 100 + Unsigned(frac, 99);
}

enum class Unit { kFeet, kMetres, kCentimetres };

Unit ParseUnit(const std::string& word) {
  if (word == "ft") return Unit::kFeet;
  if (word == "m") return Unit::kMetres;
  if (word == "cm") return Unit::kCentimetres;
  Fail("'" + word + "' is not a unit (ft, m or cm)");
}

// Centimetres of a length, rounded to the nearest centimetre (1 ft = 30.48 cm).
std::uint32_t Centimetres(std::uint64_t hundredths, Unit unit) {
  std::uint64_t cm = 0;
  switch (unit) {
    // Hundredths of a foot times 30.48 cm is hundredths*3048/10000, and adding 5000 rounds half
    // up: 6.00 ft is 600, and (1828800+5000)/10000 = 183 cm.
    case Unit::kFeet: cm = (hundredths * 3048 + 5000) / 10000; break;
    // Hundredths of a metre are already centimetres, so 2.5 m gives 250.
    case Unit::kMetres: cm = hundredths; break;
    case Unit::kCentimetres:
      // A centimetre value takes no fraction: 12.5 cm fails, while 12.00 cm gives 12.
      if (hundredths % 100 != 0) Fail("centimetres are whole numbers");
      cm = hundredths / 100;
      break;
  }
  if (cm > UINT32_MAX) Fail("length too large");
  return static_cast<std::uint32_t>(cm);
}

// A published range a..b covers every length from a up to, not including, the next step after
// b (0.01 of the unit; 1 cm for centimetres). So 6.00..10.10 ft and 10.11..13.30 ft give the
// adjacent ranges 183..307 cm and 308..405 cm.
struct Range {
  // Both bounds are inclusive and in centimetres.
  std::uint32_t min = 0;
  std::uint32_t max = 0;
};

Range LengthRange(const std::string& text, const std::string& unitWord) {
  Unit unit = ParseUnit(unitWord);
  // The text is split at the first '..'; without one, the single value serves as both bounds.
  std::size_t dots = text.find("..");
  std::string lo = dots == std::string::npos ? text : text.substr(0, dots);
  std::string hi = dots == std::string::npos ? text : text.substr(dots + 2);
  std::uint64_t a = Hundredths(lo);
  std::uint64_t b = Hundredths(hi);
  Range r;
  r.min = Centimetres(a, unit);
  // For centimetres the next step is 1 cm, so the upper bound is taken as written.
  if (unit == Unit::kCentimetres) {
    r.max = Centimetres(b, unit);
  } else {
    // The upper bound is one centimetre below the next 0.01 step: for 10.10 ft, Centimetres(1011)
    // is 308, so the maximum is 307.
    r.max = Centimetres(b + 1, unit) - 1;
  }
  if (r.min > r.max) Fail("range '" + text + "' is empty");
  return r;
}

// Count ranges are inclusive whole numbers with no unit: '3' means 3..3, and '5..2' is refused as
// empty.
Range CountRange(const std::string& text) {
  std::size_t dots = text.find("..");
  Range r;
  r.min = Unsigned(dots == std::string::npos ? text : text.substr(0, dots));
  r.max = Unsigned(dots == std::string::npos ? text : text.substr(dots + 2));
  if (r.min > r.max) Fail("range '" + text + "' is empty");
  return r;
}

// Reads a value at w[at] and its unit at w[at+1] and rounds to centimetres, with no range step
// added.
std::uint32_t Length(const std::vector<std::string>& w, std::size_t at) {
  if (at + 1 >= w.size()) Fail("a length needs a value and a unit");
  return Centimetres(Hundredths(w[at]), ParseUnit(w[at + 1]));
}

// Maps a word to the unclassified-handling code, or to the recluster follow-up code when further
// is true. 'recluster' is accepted only for the first kind, so 'recluster-otherwise recluster'
// fails.
std::uint8_t Handling(const std::string& word, bool further) {
  std::uint8_t code;
  if (word == "nothing") {
    code = further ? std::uint8_t{kFurtherNothing} : std::uint8_t{kHandlingNothing};
  } else if (word == "always") {
    code = further ? std::uint8_t{kFurtherAlwaysClassify} : std::uint8_t{kHandlingAlwaysClassify};
  } else if (word == "divide") {
    code = further ? std::uint8_t{kFurtherDivide} : std::uint8_t{kHandlingDivide};
  } else if (word == "table") {
    code = further ? std::uint8_t{kFurtherTable} : std::uint8_t{kHandlingTable};
  } else if (word == "recluster" && !further) {
    code = kHandlingRecluster;
  } else {
    Fail("'" + word + "' is not a handling");
  }
  return code;
}

// The count includes the directive word itself: Expect(w, 3) means two values, such as a length
// and its unit.
void Expect(const std::vector<std::string>& w, std::size_t count) {
  if (w.size() != count) Fail("'" + w[0] + "' takes " + std::to_string(count - 1) + " value(s)");
}

// Header directives and classes.
void Directive(const std::vector<std::string>& w, ClassificationScheme& s) {
  // No directive is checked for repeats, so a later line overwrites the fields set by an earlier
  // one. The exception is 'class', which must add the next number.
  const std::string& d = w[0];
  if (d == "id") {
    Expect(w, 2);
    s.schemeId = Signed(w[1]);
  } else if (d == "changed") {
    Expect(w, 2);
    unsigned y = 0, m = 0, day = 0;
    // The format reads up to four year digits and two month and day digits. The only checks are
    // month 1 to 12, day 1 to 31 and year from 1970.
    if (std::sscanf(w[1].c_str(), "%4u-%2u-%2u", &y, &m, &day) != 3 || m < 1 || m > 12 ||
        day < 1 || day > 31 || y < 1970) {
      Fail("a date is written YYYY-MM-DD");
    }
    double when = QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(m),
                                        static_cast<std::uint8_t>(day))
                      .ToDateTime();
    // One date stamps all four change times of the scheme.
    s.generalChanged = s.unclassifiedChanged = s.rulesChanged = s.classesChanged = when;
  } else if (d == "max-axle-spacing") {
    Expect(w, 3);
    s.maxAxleSpacing = Length(w, 1);
  } else if (d == "group-axle-spacing") {
    Expect(w, 3);
    s.groupAxleSpacing = Length(w, 1);
  } else if (d == "unclassified") {
    Expect(w, 2);
    s.unclassifiedHandling = Handling(w[1], false);
  } else if (d == "recluster-when") {
    // The tests start cleared, so only the tests named on this line stay set, and a bare
    // 'recluster-when' clears them all. length-above takes a value and a unit, hence its step of
    // three.
    s.reclusterTests = 0;
    for (std::size_t i = 1; i < w.size();) {
      if (w[i] == "axles-above" && i + 1 < w.size()) {
        s.reclusterTests |= kReclusterTestAxles;
        // Each recluster limit is one byte, so a count above 255 fails.
        s.reclusterMinAxles = static_cast<std::uint8_t>(Unsigned(w[i + 1], 255));
        i += 2;
      } else if (w[i] == "groups-above" && i + 1 < w.size()) {
        s.reclusterTests |= kReclusterTestGroups;
        s.reclusterMinGroups = static_cast<std::uint8_t>(Unsigned(w[i + 1], 255));
        i += 2;
      } else if (w[i] == "length-above") {
        s.reclusterTests |= kReclusterTestLength;
        // Length fails unless both the value and the unit follow, so a trailing length-above
        // without them is reported.
        s.reclusterMinLength = Length(w, i + 1);
        i += 3;
      } else {
        Fail("recluster-when takes axles-above N, groups-above N, length-above LENGTH");
      }
    }
  } else if (d == "recluster-otherwise") {
    Expect(w, 2);
    s.reclusterOtherwise = Handling(w[1], true);
  } else if (d == "recluster-failed") {
    Expect(w, 2);
    s.reclusterFailed = Handling(w[1], true);
  } else if (d == "recluster-all-axles") {
    Expect(w, 2);
    if (w[1] != "yes" && w[1] != "no") Fail("recluster-all-axles is yes or no");
    s.reclusterAllAxles = w[1] == "yes" ? 1 : 0;
  } else if (d == "always-classify") {
    if (w.size() != 5 || w[1] != "class" || w[3] != "count") {
      Fail("always-classify class N count M");
    }
    std::uint32_t cls = Unsigned(w[2], 255);
    if (cls == 0) Fail("classes are numbered from 1");
    // Class numbers are written from 1 but stored from 0: 'class 3' stores 2.
    s.alwaysClass = static_cast<std::uint8_t>(cls - 1);
    s.alwaysCount = static_cast<std::uint8_t>(Unsigned(w[4], 255));
  } else if (d == "divide-by") {
    // Accepts four words, or five whose last is carry-remainder; w[1] is the axle divisor and w[3]
    // the class number.
    if (w.size() < 4 || w[2] != "class" || (w.size() == 5 && w[4] != "carry-remainder") ||
        w.size() > 5) {
      Fail("divide-by AXLES class N [carry-remainder]");
    }
    // The divisor keeps two decimals: 2.5 becomes 250 hundredths and then 2.5f.
    s.divideBy = static_cast<float>(Hundredths(w[1])) / 100.0f;
    std::uint32_t cls = Unsigned(w[3], 255);
    if (cls == 0) Fail("classes are numbered from 1");
    s.divideClass = static_cast<std::uint8_t>(cls - 1);
    s.carryRemainder = w.size() == 5 ? 1 : 0;
  } else if (d == "class") {
    if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "truck")) {
      Fail("class N \"description\" [truck]");
    }
    std::uint32_t n = Unsigned(w[1], 255);
    // Classes must be numbered in order, so each new number is one more than the count so far; the
    // new entry is then filled in through classes.back().
    if (n != s.classCount + 1u) Fail("classes are numbered 1, 2, 3, ... in order");
    // The description is converted to code page 1252 before its length is checked, so the 255
    // limit counts single-byte characters.
    std::string text = Utf8ToCp1252(w[2]);
    if (text.size() > 255) Fail("a class description has at most 255 characters");
    s.SetClassCount(static_cast<std::uint8_t>(n));
    s.classes.back().description = text;
    s.classes.back().truckClass = w.size() == 4 ? 1 : 0;
  } else {
    Fail("unknown directive '" + d + "'");
  }
}

// One rule line: [else] if [not] TEST then RESULT.
RULE_DATA ParseRule(const std::vector<std::string>& w) {
  RULE_DATA r;
  std::size_t i = 0;
  if (i < w.size() && w[i] == "else") {
    r.isElse = 1;
    ++i;
  }
  if (i >= w.size() || w[i] != "if") Fail("a rule starts with 'if' or 'else if'");
  ++i;
  if (i < w.size() && w[i] == "not") {
    r.invert = 1;
    ++i;
  }
  if (i >= w.size()) Fail("a rule needs a test");
  const std::string subject = w[i++];
  // next() fails instead of reading past the last word, so any missing part of a rule is reported
  // as ending too early.
  auto next = [&]() -> const std::string& {
    if (i >= w.size()) Fail("the rule ends too early");
    return w[i++];
  };
  auto lengthRange = [&] {
    // The range is read into a local first because the order in which function arguments are
    // evaluated is unspecified; LengthRange(next(), next()) could take the unit as the range.
    const std::string& range = next();
    Range rr = LengthRange(range, next());
    r.minValue = rr.min;
    r.maxValue = rr.max;
  };
  auto countRange = [&] {
    Range rr = CountRange(next());
    r.minValue = rr.min;
    r.maxValue = rr.max;
  };
  // For 'if spacing 2 6.00..10.10 ft then class 4', the subject is spacing with index 2. The range
  // becomes 183..307 cm and the result is class 4.
  if (subject == "axles") {
    r.testType = kTestNumAxles;
    countRange();
  } else if (subject == "groups") {
    r.testType = kTestNumGroups;
    countRange();
  } else if (subject == "spacing") {
    r.testType = kTestAxleSpacing;
    r.testIndex = Unsigned(next());
    lengthRange();
  } else if (subject == "group-spacing") {
    r.testType = kTestGroupSpacing;
    r.testIndex = Unsigned(next());
    lengthRange();
  } else if (subject == "group-axles") {
    r.testType = kTestNumAxlesInGroup;
    r.testIndex = Unsigned(next());
    countRange();
  } else if (subject == "length") {
    r.testType = kTestTotalAxleSpacing;
    lengthRange();
  } else if (subject == "from-first") {
    r.testType = kTestSpacingFromFirst;
    r.testIndex = Unsigned(next());
    lengthRange();
  } else if (subject == "always") {
    // 'always' reads no index and no range.
    r.testType = kTestAlways;
  } else {
    Fail("unknown test '" + subject + "'");
  }
  // Indexed tests are written from 1 and their index is stored as written, unlike the 0-based
  // class numbers of the directives.
  if ((r.testType == kTestAxleSpacing || r.testType == kTestGroupSpacing ||
       r.testType == kTestNumAxlesInGroup || r.testType == kTestSpacingFromFirst) &&
      r.testIndex == 0) {
    Fail("spacings, groups and axles are numbered from 1");
  }
  if (next() != "then") Fail("expected 'then'");
  const std::string result = next();
  if (result == "class") {
    r.resultType = kResultClassify;
    // The rule's class stays 1-based; CompileSchemeSource checks it against the classes defined so
    // far.
    r.resultValue = Unsigned(next(), 255);
    if (r.resultValue == 0) Fail("classes are numbered from 1");
  } else if (result == "not-a-vehicle") {
    r.resultType = kResultNotAVehicle;
  } else if (result == "continue") {
    r.resultType = kResultContinueTesting;
  } else if (result == "stop") {
    r.resultType = kResultStopThisRule;
  } else {
    Fail("unknown result '" + result + "'");
  }
  // Words left after the result are refused, so 'then stop now' fails.
  if (i != w.size()) Fail("unexpected '" + w[i] + "' after the result");
  return r;
}

}  // namespace

SchemeSourceResult CompileSchemeSource(std::string_view text) {
  SchemeSourceResult out;
  ClassificationScheme& s = out.scheme;
  bool inRules = false;
  std::vector<RuleIndex> openRules;  // the last rule of each level, outermost first
  int lineNo = 0;
  try {
    std::size_t pos = 0;
    // Using <= lets a last line with no newline be read. A text ending in '\n' yields one more
    // empty line, which is skipped.
    while (pos <= text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      // The line number is counted before Words runs, so an error while splitting the line reports
      // this line.
      ++lineNo;
      std::vector<std::string> w = Words(line);
      if (w.empty()) continue;
      if (!inRules) {
        // 'rules' followed by more words goes to Directive and fails there as an unknown
        // directive.
        if (w.size() == 1 && w[0] == "rules") {
          inRules = true;
        } else {
          Directive(w, s);
        }
        continue;
      }
      // w is non-empty, so some non-blank character exists and indent is a valid position. Only
      // leading blanks count as indent.
      std::size_t indent = line.find_first_not_of(' ');
      if (line[indent] == '\t') Fail("indent rules with blanks, not tabs");
      if (indent % 2 != 0) Fail("rules are indented two blanks per level");
      // Two blanks make one level: an indent of 4 is level 2, which needs open rules at levels 0
      // and 1.
      std::size_t level = indent / 2;
      if (level > openRules.size()) Fail("a rule is indented more than one level below the last");
      RULE_DATA rule = ParseRule(w);
      // Directives are no longer read after 'rules', so the class count is final here.
      if (rule.resultType == kResultClassify && rule.resultValue > s.classCount) {
        Fail("class " + std::to_string(rule.resultValue) + " is not defined");
      }
      RuleIndex parent = kNoRule;
      if (level > 0) {
        // The parent is the last rule one level up, and it must end with 'then continue'.
        parent = openRules[level - 1];
        if (s.rule(parent).resultType != kResultContinueTesting) {
          Fail("sub-rules belong under a rule that ends with 'then continue'");
        }
      }
      // Dropping the deeper levels closes their rules, so a level-1 rule that follows a level-2
      // rule attaches to the same level-0 parent. The new rule then becomes the open rule at its
      // level.
      openRules.resize(level);
      openRules.push_back(s.AddRule(rule, parent));
    }
    // These checks run after the last line, so their errors carry the last line number reached.
    if (s.classCount == 0) Fail("the scheme has no classes");
    if (s.unclassifiedHandling == kHandlingAlwaysClassify ||
        s.reclusterOtherwise == kFurtherAlwaysClassify ||
        s.reclusterFailed == kFurtherAlwaysClassify) {
      // alwaysClass is 0-based, so it must be below classCount, and the count must be nonzero.
      if (s.alwaysClass >= s.classCount || s.alwaysCount == 0) {
        Fail("'always' handling needs always-classify with a defined class and a count");
      }
    }
  } catch (const SourceError& e) {
    // The partly built scheme stays in out; only ok, line and error tell the caller it failed.
    out.ok = false;
    out.line = lineNo;
    out.error = e.what();
    return out;
  }
  out.ok = true;
  return out;
}

std::string DescribeSchemeRules(const ClassificationScheme& scheme) {
  std::string text;
  // Each rule is printed in the order ForEachRuleInOrder gives and described in centimetres. It is
  // indented two blanks for each ancestor found by following parent links, the same indent the
  // compiler reads.
  ForEachRuleInOrder(scheme, [&](RuleIndex r) {
    std::size_t depth = 0;
    for (RuleIndex p = scheme.rule(r).parent; p != kNoRule; p = scheme.rule(p).parent) ++depth;
    text += std::string(2 * depth, ' ');
    text += DescribeRule(scheme.rule(r), Measure::kCentimetres);
    text += '\n';
  });
  return text;
}

}  // namespace owb
