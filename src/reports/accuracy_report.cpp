/*
 * Scores processed vehicles against ground-truth vehicles. CompareWithTruth first pairs true and
 * found vehicles lane by lane, nearest in time first. It also marks true vehicles that have a lane
 * neighbour within the close window. It then walks the true vehicles to fill the figures for all
 * vehicles, isolated vehicles and close followers, the per-class counts, the confusion map and the
 * capped case lists, and walks the found vehicles for extras and slow speeds. AccuracyText and
 * AccuracyJson only read the finished report, so either can be called after it in any order.
 */
#include "reports/accuracy_report.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numeric>

namespace owb {
namespace {

// Marks a true vehicle with no found partner; real indexes are never negative, so it cannot
// collide with one.
constexpr int kNoMatch = -1;

// Indexes of the vehicles of one lane, in time order.
template <typename V>
std::vector<int> LaneOrder(const std::vector<V>& vehicles, int lane) {
  std::vector<int> order;
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    if (vehicles[i].lane == lane) order.push_back(static_cast<int>(i));
  }
  // The stable sort keeps vehicles with equal times in their input order, so ties in the matching
  // resolve the same way on every run.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return vehicles[static_cast<std::size_t>(a)].seconds <
                                              vehicles[static_cast<std::size_t>(b)].seconds; });
  return order;
}

struct Candidate {
  double distance;
  int truth;
  int found;
};

// Pairs true and found vehicles of every lane, nearest pairs first, each vehicle once at most.
// Returns, per true vehicle, the index of its found vehicle or kNoMatch.
std::vector<int> MatchVehicles(const std::vector<TruthVehicle>& truth, const std::vector<FoundVehicle>& found,
                               double window, std::vector<bool>& foundMatched) {
  std::vector<int> match(truth.size(), kNoMatch);
  foundMatched.assign(found.size(), false);
  // Lanes run from 1 to the highest lane seen in either list, so vehicles with a lane below 1 are
  // never paired.
  int maxLane = 0;
  for (const TruthVehicle& t : truth) maxLane = std::max(maxLane, t.lane);
  for (const FoundVehicle& f : found) maxLane = std::max(maxLane, f.lane);
  for (int lane = 1; lane <= maxLane; ++lane) {
    const std::vector<int> t = LaneOrder(truth, lane);
    const std::vector<int> f = LaneOrder(found, lane);
    std::vector<Candidate> candidates;
    // first only moves forward: true vehicles come in time order, so a found vehicle too early for
    // one true vehicle is too early for every later one.
    std::size_t first = 0;
    for (const int ti : t) {
      const double at = truth[static_cast<std::size_t>(ti)].seconds;
      while (first < f.size() && found[static_cast<std::size_t>(f[first])].seconds < at - window) ++first;
      for (std::size_t k = first; k < f.size(); ++k) {
        const double d = found[static_cast<std::size_t>(f[k])].seconds - at;
        // Found vehicles are in time order too, so the first one past the window ends the scan.
        if (d > window) break;
        candidates.push_back({std::fabs(d), ti, f[k]});
      }
    }
    // Example with a 0.5 s window: true vehicles at 10.0 s and 10.3 s and one found vehicle at
    // 10.2 s give distances 0.2 and 0.1. After sorting, the 10.3 s vehicle takes the found one and
    // the 10.0 s vehicle stays unmatched. Equal distances go to the earlier true vehicle, because
    // candidates were pushed in time order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (const Candidate& c : candidates) {
      // A vehicle already paired by a nearer candidate is skipped, so each true and each found
      // vehicle ends up in one pair at most.
      if (match[static_cast<std::size_t>(c.truth)] != kNoMatch || foundMatched[static_cast<std::size_t>(c.found)]) {
        continue;
      }
      match[static_cast<std::size_t>(c.truth)] = c.found;
      foundMatched[static_cast<std::size_t>(c.found)] = true;
    }
  }
  return match;
}

// Per true vehicle: another true vehicle of its lane within the window, before or after it.
std::vector<bool> CloseFollowers(const std::vector<TruthVehicle>& truth, double window) {
  std::vector<bool> close(truth.size(), false);
  for (int lane = 1; lane <= 4; ++lane) {
    const std::vector<int> order = LaneOrder(truth, lane);
    // Only neighbours in time order are compared, because a vehicle's nearest lane-mate is always
    // one of its two neighbours; both ends of a close pair get marked.
    for (std::size_t k = 1; k < order.size(); ++k) {
      const auto a = static_cast<std::size_t>(order[k - 1]);
      const auto b = static_cast<std::size_t>(order[k]);
      if (truth[b].seconds - truth[a].seconds < window) close[a] = close[b] = true;
    }
  }
  return close;
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// True when the classes are equal or both are in the merged list; with the default {2, 3}, class 2
// found as class 3 counts as right.
bool SameClassMerged(const AccuracyOptions& o, int a, int b) {
  return a == b || (Contains(o.mergedClasses, a) && Contains(o.mergedClasses, b));
}

void Count(AccuracyFigures& g, const AccuracyOptions& o, const TruthVehicle& t, const FoundVehicle* f) {
  g.vehicles += 1;
  // A missed vehicle adds only to vehicles, so it lowers every percentage over vehicles, while the
  // speed figures cover found vehicles only.
  if (f == nullptr) return;
  g.found += 1;
  const double error = f->speedKmh - t.speedKmh;
  const bool speedRight = std::fabs(error) <= o.speedToleranceKmh;
  g.rightClass += f->vehicleClass == t.vehicleClass ? 1 : 0;
  g.rightClassMerged += SameClassMerged(o, f->vehicleClass, t.vehicleClass) ? 1 : 0;
  // Uses the exact class, not the merged one.
  g.rightClassAndSpeed += f->vehicleClass == t.vehicleClass && speedRight ? 1 : 0;
  g.rightAxles += f->axles == t.axles ? 1 : 0;
  g.speedWithin += speedRight ? 1 : 0;
  // The error is signed: a found speed 3 km/h too high adds +3, so the mean shows bias, while the
  // squares feed the deviation.
  g.speedErrorSum += error;
  g.speedErrorSquares += error * error;
}

// Keeps the first limit cases in the order they are met: truth order for true vehicles and input
// order for found ones. Later ones are dropped.
void Keep(std::vector<AccuracyCase>& list, std::size_t limit, const AccuracyCase& c) {
  if (list.size() < limit) list.push_back(c);
}

// Returns 0 for an empty whole instead of dividing by zero; 3 of 4 gives 75.0.
double Percent(std::int64_t part, std::int64_t whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

std::string Clock(const AccuracyOptions& o, double seconds) {
  // A negative offset is clamped to the study start; the offset is scaled by 1e6 and rounded
  // before it is added to the start's value.
  const QVDateTime t(o.studyStart.value() + static_cast<std::uint64_t>(std::llround(std::max(seconds, 0.0) * 1e6)));
  // Seconds get three decimals: the whole second plus the value's remainder modulo kSecond,
  // divided by 1e6.
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:06.3f}", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                     t.Second() + static_cast<double>(t.value() % QVDateTime::kSecond) / 1e6);
}

// Spacings separated by spaces, or "-" when there are none, as for vehicles made by the
// unclassified handling.
std::string SpacingList(const std::vector<std::int32_t>& cm) {
  std::string s;
  for (std::size_t i = 0; i < cm.size(); ++i) s += fmt::format("{}{}", i ? " " : "", cm[i]);
  return s.empty() ? "-" : s;
}

std::string CaseLine(const AccuracyOptions& o, const AccuracyCase& c) {
  std::string line;
  if (c.hasTruth) {
    const TruthVehicle& t = c.truth;
    line = fmt::format("  {} lane {}: true class {} ({} axles, {} cm, {:.1f} km/h{}{}{})", Clock(o, t.seconds), t.lane,
                       t.vehicleClass, t.axles, SpacingList(t.spacingsCm), t.speedKmh, c.close ? ", close follower" : "",
                       t.detail.empty() ? "" : ", ", t.detail);
  }
  // With a true vehicle, the found one goes on an indented continuation line; a found vehicle
  // alone gets its own time and lane prefix.
  if (c.hasFound) {
    const FoundVehicle& f = c.found;
    line += fmt::format("{}found class {} ({} axles, {} cm, {:.1f} km/h)",
                        c.hasTruth ? "\n      " : fmt::format("  {} lane {}: ", Clock(o, f.seconds), f.lane),
                        f.vehicleClass, f.axles, SpacingList(f.spacingsCm), f.speedKmh);
  } else {
    // Reached only for missed true vehicles, since every found-only case takes the branch above.
    line += " not found";
  }
  return line + "\n";
}

// Prints one row under the header written by AccuracyText, and the widths must match that header
// column for column. within% is over found vehicles; the other percentages are over all true
// vehicles of the group.
void FiguresText(std::string& out, const char* name, const AccuracyFigures& g, const AccuracyOptions& o) {
  out += fmt::format(
      "{:<16}{:>9}{:>8.2f}{:>9.2f}{:>9.2f}{:>8.2f}{:>11.2f}{:>8.2f}{:>7.2f}{:>9.2f}\n", name, g.vehicles,
      Percent(g.found, g.vehicles), Percent(g.rightClass, g.vehicles), Percent(g.rightClassMerged, g.vehicles),
      Percent(g.rightAxles, g.vehicles), Percent(g.rightClassAndSpeed, g.vehicles), g.SpeedErrorMean(),
      g.SpeedErrorDeviation(), Percent(g.speedWithin, g.found));
  (void)o;
}

// Joins the merged classes with "+": {2, 3} gives "2+3", so the header column reads class2+3%.
std::string MergedName(const AccuracyOptions& o) {
  std::string s;
  for (std::size_t i = 0; i < o.mergedClasses.size(); ++i) s += fmt::format("{}{}", i ? "+" : "", o.mergedClasses[i]);
  return s;
}

// Raw counts go along with the percentages so scripts can recompute shares across groups; doubled
// braces pass through fmt as literal braces.
std::string FiguresJson(const AccuracyFigures& g) {
  return fmt::format(
      "{{\"vehicles\":{},\"found\":{},\"rightClass\":{},\"rightClassMerged\":{},\"rightAxles\":{},"
      "\"rightClassAndSpeed\":{},\"speedWithin\":{},\"foundPercent\":{:.4f},\"classPercent\":{:.4f},"
      "\"classMergedPercent\":{:.4f},\"speedErrorMean\":{:.4f},\"speedErrorDeviation\":{:.4f},"
      "\"speedWithinPercent\":{:.4f}}}",
      g.vehicles, g.found, g.rightClass, g.rightClassMerged, g.rightAxles, g.rightClassAndSpeed, g.speedWithin,
      Percent(g.found, g.vehicles), Percent(g.rightClass, g.vehicles), Percent(g.rightClassMerged, g.vehicles),
      g.SpeedErrorMean(), g.SpeedErrorDeviation(), Percent(g.speedWithin, g.found));
}

// A JSON string of a text that is plain ASCII or UTF-8.
std::string JsonString(std::string_view text) {
  std::string s = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += ch;
    } else if (c < 0x20) {
      s += fmt::format("\\u{:04x}", c);
    } else {
      s += ch;
    }
  }
  return s + "\"";
}

std::string NumberListJson(const std::vector<std::int32_t>& values) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) s += fmt::format("{}{}", i ? "," : "", values[i]);
  return s + "]";
}

// Either part may be missing; the comma between them is written only when both are present, so the
// object stays valid JSON.
std::string CaseJson(const AccuracyCase& c) {
  std::string s = "{";
  if (c.hasTruth) {
    const TruthVehicle& t = c.truth;
    s += fmt::format(
        "\"truth\":{{\"seconds\":{:.6f},\"lane\":{},\"class\":{},\"axles\":{},\"speedKmh\":{:.1f},"
        "\"spacingsCm\":{},\"close\":{},\"detail\":{}}}",
        t.seconds, t.lane, t.vehicleClass, t.axles, t.speedKmh, NumberListJson(t.spacingsCm), c.close ? "true" : "false",
        JsonString(t.detail));
  }
  if (c.hasFound) {
    const FoundVehicle& f = c.found;
    s += fmt::format("{}\"found\":{{\"seconds\":{:.6f},\"lane\":{},\"class\":{},\"axles\":{},\"speedKmh\":{:.3f},"
                     "\"spacingsCm\":{}}}",
                     c.hasTruth ? "," : "", f.seconds, f.lane, f.vehicleClass, f.axles, f.speedKmh,
                     NumberListJson(f.spacingsCm));
  }
  return s + "}";
}

std::string CasesJson(const std::vector<AccuracyCase>& cases) {
  std::string s = "[";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (i > 0) s += ',';
    s += CaseJson(cases[i]);
  }
  return s + "]";
}

// Class numbers are written as quoted keys because JSON object keys must be strings; the map gives
// them in ascending order.
std::string CountsJson(const std::map<int, std::int64_t>& counts) {
  std::string s = "{";
  bool first = true;
  for (const auto& [c, n] : counts) {
    s += fmt::format("{}\"{}\":{}", first ? "" : ",", c, n);
    first = false;
  }
  return s + "}";
}

}  // namespace

// Zero when nothing was found, instead of dividing by zero.
double AccuracyFigures::SpeedErrorMean() const {
  return found > 0 ? speedErrorSum / static_cast<double>(found) : 0.0;
}

// Sample standard deviation from the running sums: (squares - n*mean^2)/(n-1). Errors 1 and 3 give
// sum 4, squares 10, mean 2 and (10-8)/1 = 2, so about 1.41. The max with 0 keeps rounding from
// feeding a tiny negative number to sqrt.
double AccuracyFigures::SpeedErrorDeviation() const {
  if (found < 2) return 0.0;
  const double n = static_cast<double>(found);
  const double mean = speedErrorSum / n;
  return std::sqrt(std::max(0.0, (speedErrorSquares - n * mean * mean) / (n - 1.0)));
}

AccuracyReport CompareWithTruth(const std::vector<TruthVehicle>& truth, const std::vector<FoundVehicle>& found,
                                const AccuracyOptions& options) {
  AccuracyReport r;
  r.options = options;
  std::vector<bool> foundMatched;
  const std::vector<int> match = MatchVehicles(truth, found, options.matchWindowSeconds, foundMatched);
  const std::vector<bool> close = CloseFollowers(truth, options.closeWindowSeconds);

  // Seeded from the first vehicle rather than zero, so the minimum below finds the real slowest
  // speed; stays 0 for an empty list.
  r.slowestTrueKmh = truth.empty() ? 0.0 : truth.front().speedKmh;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const TruthVehicle& t = truth[i];
    const FoundVehicle* f = match[i] == kNoMatch ? nullptr : &found[static_cast<std::size_t>(match[i])];
    Count(r.all, options, t, f);
    // Each true vehicle counts in all and in exactly one of close and isolated, so the vehicles of
    // those two groups add up to all.
    Count(close[i] ? r.close : r.isolated, options, t, f);
    r.trueByClass[t.vehicleClass] += 1;
    // Found class 0 stands for not found.
    r.confusion[{t.vehicleClass, f ? f->vehicleClass : 0}] += 1;
    r.trueTrucks += Contains(options.truckClasses, t.vehicleClass) ? 1 : 0;
    r.slowestTrueKmh = std::min(r.slowestTrueKmh, t.speedKmh);
    AccuracyCase c{true, t, close[i], f != nullptr, f ? *f : FoundVehicle{}};
    if (f == nullptr) {
      Keep(r.missed, options.caseLimit, c);
    } else if (!SameClassMerged(options, f->vehicleClass, t.vehicleClass)) {
      Keep(r.wrongClass, options.caseLimit, c);
    }
  }

  r.slowestFoundKmh = found.empty() ? 0.0 : found.front().speedKmh;
  for (std::size_t j = 0; j < found.size(); ++j) {
    const FoundVehicle& f = found[j];
    r.foundVehicles += 1;
    r.foundByClass[f.vehicleClass] += 1;
    r.foundTrucks += Contains(options.truckClasses, f.vehicleClass) ? 1 : 0;
    r.slowestFoundKmh = std::min(r.slowestFoundKmh, f.speedKmh);
    AccuracyCase c{false, {}, false, true, f};
    // These are found vehicles that no true vehicle took; they form the confusion row with true
    // class 0.
    if (!foundMatched[j]) {
      r.extraVehicles += 1;
      r.confusion[{0, f.vehicleClass}] += 1;
      Keep(r.extra, options.caseLimit, c);
    }
    // Checked apart from matching, so an unmatched slow vehicle is listed both as extra and as
    // slow.
    if (f.speedKmh < options.slowSpeedKmh) {
      r.slowFound += 1;
      Keep(r.slow, options.caseLimit, c);
    }
  }
  return r;
}

std::string AccuracyText(const AccuracyReport& r) {
  const AccuracyOptions& o = r.options;
  std::string out;
  out += fmt::format("True vehicles {}, found vehicles {} ({} match no true vehicle)\n", r.all.vehicles,
                     r.foundVehicles, r.extraVehicles);
  out += fmt::format("Matching: the nearest found vehicle of the lane within {:.2f} s; close followers have another\n"
                     "vehicle of their lane within {:.2f} s; speeds within {:.1f} km/h count as right.\n\n",
                     o.matchWindowSeconds, o.closeWindowSeconds, o.speedToleranceKmh);
  out += fmt::format("{:<16}{:>9}{:>8}{:>9}{:>9}{:>8}{:>11}{:>8}{:>7}{:>9}\n", "", "vehicles", "found%", "class%",
                     "class" + MergedName(o) + "%", "axles%", "cls+speed%", "speed-", "sd", "within%");
  FiguresText(out, "all", r.all, o);
  FiguresText(out, "isolated", r.isolated, o);
  FiguresText(out, "close followers", r.close, o);
  out += fmt::format("(speed-: mean error of the found speed, km/h; sd: its standard deviation; within%: share of the\n"
                     "found vehicles with a speed within {:.1f} km/h)\n\n",
                     o.speedToleranceKmh);

  out += "Vehicles per class: true / found (difference)\n";
  // Takes the union of the classes in both maps, so a class seen by only one side still gets a
  // line, with 0 on the other side.
  std::map<int, bool> classes;
  for (const auto& [c, n] : r.trueByClass) classes[c] = true;
  for (const auto& [c, n] : r.foundByClass) classes[c] = true;
  for (const auto& [c, unused] : classes) {
    const auto t = r.trueByClass.count(c) ? r.trueByClass.at(c) : 0;
    const auto f = r.foundByClass.count(c) ? r.foundByClass.at(c) : 0;
    // The difference is relative to the true count: 200 true and 210 found give +5.0 %. It is 0
    // when the class has no true vehicles.
    out += fmt::format("  class {:>3}: {:>8} / {:>8} ({:+.1f} %)\n", c, t, f,
                       t > 0 ? 100.0 * static_cast<double>(f - t) / static_cast<double>(t) : 0.0);
  }
  if (!o.truckClasses.empty()) {
    out += fmt::format("Trucks: {:.2f} % of the true vehicles, {:.2f} % of the found vehicles\n",
                       Percent(r.trueTrucks, r.all.vehicles), Percent(r.foundTrucks, r.foundVehicles));
  }
  out += fmt::format("Slowest true vehicle {:.1f} km/h, slowest found {:.1f} km/h; {} found below {:.0f} km/h\n\n",
                     r.slowestTrueKmh, r.slowestFoundKmh, r.slowFound, o.slowSpeedKmh);

  out += "Confusion (rows: true class, columns: found class; '-': not found; row '-': found, no true vehicle)\n";
  std::vector<int> columns;
  std::vector<int> rows;
  // Rows and columns hold only the classes that occur in some cell.
  for (const auto& [key, n] : r.confusion) {
    if (!Contains(rows, key.first)) rows.push_back(key.first);
    if (!Contains(columns, key.second)) columns.push_back(key.second);
  }
  std::sort(rows.begin(), rows.end());
  std::sort(columns.begin(), columns.end());
  // Not found and no true vehicle go last.
  std::rotate(rows.begin(), std::find_if(rows.begin(), rows.end(), [](int c) { return c != 0; }), rows.end());
  std::rotate(columns.begin(), std::find_if(columns.begin(), columns.end(), [](int c) { return c != 0; }),
              columns.end());
  out += "      ";
  for (const int c : columns) out += c == 0 ? fmt::format("{:>7}", "-") : fmt::format("{:>7}", c);
  out += "\n";
  for (const int row : rows) {
    out += row == 0 ? fmt::format("{:>5} ", "-") : fmt::format("{:>5} ", row);
    for (const int c : columns) {
      const auto it = r.confusion.find({row, c});
      // Cells with no vehicles print "." rather than 0.
      out += it == r.confusion.end() ? fmt::format("{:>7}", ".") : fmt::format("{:>7}", it->second);
    }
    out += "\n";
  }

  // Prints nothing for an empty list; the count in the title is the number kept, which is at most
  // caseLimit.
  auto cases = [&](const char* title, const std::vector<AccuracyCase>& list) {
    if (list.empty()) return;
    out += fmt::format("\n{} (first {}):\n", title, list.size());
    for (const AccuracyCase& c : list) out += CaseLine(o, c);
  };
  cases("Found with another class", r.wrongClass);
  cases("Not found", r.missed);
  cases("Found, no true vehicle", r.extra);
  cases(fmt::format("Found below {:.0f} km/h", o.slowSpeedKmh).c_str(), r.slow);
  return out;
}

std::string AccuracyJson(const AccuracyReport& r) {
  const AccuracyOptions& o = r.options;
  std::string s = "{";
  s += fmt::format("\"matchWindowSeconds\":{},\"closeWindowSeconds\":{},\"speedToleranceKmh\":{},", o.matchWindowSeconds,
                   o.closeWindowSeconds, o.speedToleranceKmh);
  s += "\"all\":" + FiguresJson(r.all) + ",\"isolated\":" + FiguresJson(r.isolated) +
       ",\"closeFollowers\":" + FiguresJson(r.close) + ",";
  s += fmt::format("\"foundVehicles\":{},\"extraVehicles\":{},", r.foundVehicles, r.extraVehicles);
  s += "\"trueByClass\":" + CountsJson(r.trueByClass) + ",\"foundByClass\":" + CountsJson(r.foundByClass) + ",";
  s += "\"confusion\":[";
  bool first = true;
  // Pairs cannot be JSON keys, so the confusion map becomes an array of objects in map order.
  for (const auto& [key, n] : r.confusion) {
    s += fmt::format("{}{{\"true\":{},\"found\":{},\"vehicles\":{}}}", first ? "" : ",", key.first, key.second, n);
    first = false;
  }
  s += "],";
  if (!o.truckClasses.empty()) {
    s += fmt::format("\"trueTruckPercent\":{:.4f},\"foundTruckPercent\":{:.4f},", Percent(r.trueTrucks, r.all.vehicles),
                     Percent(r.foundTrucks, r.foundVehicles));
  }
  s += fmt::format("\"slowestTrueKmh\":{:.1f},\"slowestFoundKmh\":{:.3f},\"slowFound\":{},", r.slowestTrueKmh,
                   r.slowestFoundKmh, r.slowFound);
  s += "\"wrongClass\":" + CasesJson(r.wrongClass) + ",\"missed\":" + CasesJson(r.missed) +
       ",\"extra\":" + CasesJson(r.extra) + ",\"slow\":" + CasesJson(r.slow);
  return s + "}\n";
}

}  // namespace owb
