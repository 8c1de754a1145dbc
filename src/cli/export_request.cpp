/*
 * Turns a JSON export request into an ExportRequest and runs it against one study.
 * ParseExportRequest parses the text twice: once into a rapidjson Document, whose values
 * RequestReader checks key by key into the request, and once with the KeyOffsets SAX handler, only
 * to learn where each key starts so that a refused value can be reported with its offset.
 * RequestReader keeps the first failure in its error field, and every read helper returns false so
 * that the walk stops there. RunExportRequest reads the file, parses it and opens the study the
 * way the batch does. It fills in the whole-day range and the default file names when the request
 * leaves them out, then runs the export and prints each written path.
 */
#include "cli/export_request.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/owb_base.h"
#include "cli/batch_export.h"
#include "cli/batch_run.h"
#include "core/code_page.h"
#include "exports/default_export_files.h"
#include "exports/export_messages.h"
#include "platform/file_io.h"

namespace owb {
namespace {

using JsonValue = rapidjson::Value;

// A request is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

// Where each key of the request (and each element of its arrays) starts in the text, by its
// path ("interval", "files[1].kind"), for the messages about values that are refused. The reader
// parses a token on a copy of its stream and calls the handler before moving on, so at a key or
// a plain value the stream still stands at its first character; at the start of an object or an
// array it stands just after the bracket.
class KeyOffsets : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, KeyOffsets> {
 public:
  // The constructor does all the work: one SAX pass over the text fills offsets_, and the result
  // of that parse is not checked, so ParseExportRequest builds this only after the Document parse
  // has succeeded.
  explicit KeyOffsets(const std::string& text) : in_(text.c_str()) {
    rapidjson::Reader reader;
    reader.Parse(in_, *this);
  }

  // A path the pass never recorded, such as a required key that is absent from the text, gives
  // offset 0, so its message points at the start of the text.
  std::size_t Of(const std::string& path) const {
    const auto it = offsets_.find(path);
    return it != offsets_.end() ? it->second : 0;
  }

  // The base handler routes every scalar here (null, booleans, numbers, strings); the offset is
  // recorded only for an array element, because a value inside an object is already located by its
  // key.
  bool Default() {
    Element(in_.Tell());
    return true;
  }
  // The minus one moves the offset back from just after the brace or bracket onto it. The element
  // is counted in the enclosing array before the new level is pushed, so "files[0]" points at that
  // brace. An index of -1 means no element has been seen yet.
  bool StartObject() {
    Element(in_.Tell() - 1);
    levels_.push_back({true, {}, -1});
    return true;
  }
  bool StartArray() {
    Element(in_.Tell() - 1);
    levels_.push_back({false, {}, -1});
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Leave(); }
  bool EndArray(rapidjson::SizeType) { return Leave(); }
  // The key stays on the current level, so Path includes it for everything nested in its value
  // until the next key replaces it. emplace keeps the first offset when the same path occurs
  // again.
  bool Key(const char* name, rapidjson::SizeType length, bool) {
    levels_.back().key.assign(name, length);
    offsets_.emplace(Path(), in_.Tell());
    return true;
  }

 private:
  // key is the object's latest key, empty before the first; index is the array's latest element
  // number.
  struct Level {
    bool object;
    std::string key;
    int index;
  };

  bool Leave() {
    levels_.pop_back();
    return true;
  }
  // An array's elements are numbered as they come.
  void Element(std::size_t offset) {
    if (levels_.empty() || levels_.back().object) return;
    ++levels_.back().index;
    offsets_.emplace(Path(), offset);
  }
  // Keys are joined with dots and indices are added in brackets: levels object at "files", array
  // at element 1, object at "kind" give files[1].kind. A level with no key or element yet adds
  // nothing, so the root object adds no prefix.
  std::string Path() const {
    std::string path;
    for (const Level& level : levels_) {
      if (level.object && !level.key.empty()) {
        if (!path.empty()) path += '.';
        path += level.key;
      } else if (!level.object && level.index >= 0) {
        path += fmt::format("[{}]", level.index);
      }
    }
    return path;
  }

  rapidjson::StringStream in_;
  std::vector<Level> levels_;
  std::map<std::string, std::size_t> offsets_;
};

// Reads the values of the request, keeping the first thing that is wrong.
class RequestReader {
 public:
  explicit RequestReader(const KeyOffsets& offsets) : offsets_(offsets) {}

  // Empty until the first failure; ParseExportRequest returns it unchanged.
  std::string error;

  // Later failures leave error untouched but still return false, so every caller can write return
  // r.Fail(...). For {"interval": 0} the message reads "interval" (offset 1): must be a whole
  // number from 1 to 1440.
  bool Fail(const std::string& path, std::string_view what) {
    if (error.empty()) error = fmt::format("\"{}\" (offset {}): {}", path, offsets_.Of(path), what);
    return false;
  }

  // Only a JSON integer passes IsInt64, so 60.0 or "60" is refused. The bounds are inclusive, and
  // every caller's bounds lie within int32, so the cast keeps the value.
  bool Int(const JsonValue& v, const std::string& path, std::int64_t min, std::int64_t max,
           std::int32_t& out) {
    if (!v.IsInt64() || v.GetInt64() < min || v.GetInt64() > max) {
      return Fail(path, fmt::format("must be a whole number from {} to {}", min, max));
    }
    out = static_cast<std::int32_t>(v.GetInt64());
    return true;
  }
  // Any unsigned 32-bit integer is accepted; the meaning of the bits is left to the export.
  bool Mask(const JsonValue& v, const std::string& path, std::uint32_t& out) {
    if (!v.IsUint()) return Fail(path, "must be a whole number from 0 to 4294967295");
    out = v.GetUint();
    return true;
  }
  bool Bool(const JsonValue& v, const std::string& path, bool& out) {
    if (!v.IsBool()) return Fail(path, "must be true or false");
    out = v.GetBool();
    return true;
  }
  // A file name or folder, kept as UTF-8.
  bool Path(const JsonValue& v, const std::string& path, std::string& out) {
    if (!v.IsString() || v.GetStringLength() == 0) return Fail(path, "must be a non-empty text");
    out.assign(v.GetString(), v.GetStringLength());
    return true;
  }
  // A text written into export files, in the system code page.
  bool Text(const JsonValue& v, const std::string& path, std::string& out) {
    if (!v.IsString()) return Fail(path, "must be a text");
    out = Utf8ToCp1252(std::string_view(v.GetString(), v.GetStringLength()));
    return true;
  }
  // An array of at most `count` values, each read by `read`.
  bool Array(const JsonValue& v, const std::string& path, std::size_t count,
             const std::function<bool(const JsonValue&, const std::string&, std::size_t)>& read) {
    if (!v.IsArray() || v.Size() > count) {
      return Fail(path, fmt::format("must be an array of at most {} values", count));
    }
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      if (!read(v[i], fmt::format("{}[{}]", path, i), i)) return false;
    }
    return true;
  }
  // An object whose keys are all among `known`; each key's value goes to `read`.
  bool Object(const JsonValue& v, const std::string& path,
              const std::vector<std::string_view>& known,
              const std::function<bool(std::string_view, const JsonValue&, const std::string&)>& read) {
    if (!v.IsObject()) return Fail(path, "must be an object");
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      const std::string_view key(it->name.GetString(), it->name.GetStringLength());
      const std::string at = path.empty() ? std::string(key) : path + "." + std::string(key);
      bool isKnown = false;
      for (std::string_view k : known) isKnown = isKnown || k == key;
      if (!isKnown) return Fail(at, "is not a key of an export request");
      if (!read(key, it->value, at)) return false;
    }
    return true;
  }

 private:
  const KeyOffsets& offsets_;
};

// The %c after the seconds makes sscanf return 7 when anything follows them, so only exactly 6
// fields counts as a match. Together with the 19-character check, a value with a trailing Z or an
// offset is refused.
std::optional<QVDateTime> ReadLocalTime(const JsonValue& v) {
  if (!v.IsString() || v.GetStringLength() != 19) return std::nullopt;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  if (std::sscanf(v.GetString(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
    return std::nullopt;
  }
  if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0) {
    return std::nullopt;
  }
  const QVDateTime t = QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                                             static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                                             static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s));
  // A day the month does not have (30 February) does not read back.
  if (t.Day() != d || t.Month() != mo) return std::nullopt;
  return t;
}

// "whole-days" only sets the flag; RunExportRequest fills the range from the opened study. An
// object must give both start and end with start earlier, and q changes only after every check has
// passed.
bool ReadRange(RequestReader& r, const JsonValue& v, const std::string& path, ExportRequest& q) {
  if (v.IsString() && std::string_view(v.GetString(), v.GetStringLength()) == "whole-days") {
    q.wholeDays = true;
    return true;
  }
  if (!v.IsObject()) return r.Fail(path, "must be \"whole-days\" or {\"start\": ..., \"end\": ...}");
  std::optional<QVDateTime> start;
  std::optional<QVDateTime> end;
  const bool read = r.Object(v, path, {"start", "end"},
                             [&](std::string_view key, const JsonValue& value, const std::string& at) {
                               // Object has already refused any other key, so a key that is not
                               // "start" must be "end".
                               std::optional<QVDateTime>& t = key == "start" ? start : end;
                               t = ReadLocalTime(value);
                               return t ? true : r.Fail(at, "must be a time YYYY-MM-DDTHH:MM:SS");
                             });
  if (!read) return false;
  if (!start || !end) return r.Fail(path, "needs both \"start\" and \"end\"");
  if (!(*start < *end)) return r.Fail(path, "must end after it starts");
  q.wholeDays = false;
  q.range.start = *start;
  q.range.end = *end;
  q.range.byDays = false;
  return true;
}

// Text fields are converted to the code page as they are read. The last branch needs no test,
// because Object lets only the listed keys through and tmgLanes is the one not matched above.
bool ReadFields(RequestReader& r, const JsonValue& v, const std::string& path, ExportFields& f) {
  const std::vector<std::string_view> keys = {
      "station", "idNumber", "city",      "county",  "locationData", "dirTexts", "dirCodes",
      "laneCounts", "laneConfig", "tmgLanes", "fips", "restrictions", "funcClass"};
  return r.Object(v, path, keys, [&](std::string_view key, const JsonValue& value, const std::string& at) {
    if (key == "station") return r.Text(value, at, f.stationNumber);
    if (key == "idNumber") return r.Text(value, at, f.idNumber);
    if (key == "city") return r.Text(value, at, f.city);
    if (key == "county") return r.Text(value, at, f.county);
    if (key == "locationData") return r.Text(value, at, f.locationData);
    if (key == "laneConfig") return r.Text(value, at, f.laneConfigCode);
    if (key == "funcClass") return r.Text(value, at, f.functionalClass);
    if (key == "fips") return r.Int(value, at, 0, 99, f.stateFipsCode);
    if (key == "restrictions") return r.Int(value, at, 0, 9, f.restrictions);
    if (key == "dirTexts") {
      return r.Array(value, at, 4, [&](const JsonValue& e, const std::string& p, std::size_t i) {
        return r.Text(e, p, f.directionTexts[i]);
      });
    }
    if (key == "dirCodes") {
      return r.Array(value, at, 4, [&](const JsonValue& e, const std::string& p, std::size_t i) {
        return r.Int(e, p, -1, 9, f.directionCodes[i]);
      });
    }
    if (key == "laneCounts") {
      return r.Array(value, at, 2, [&](const JsonValue& e, const std::string& p, std::size_t i) {
        return r.Int(e, p, 0, 9, f.laneCounts[i]);
      });
    }
    return r.Array(value, at, 4, [&](const JsonValue& e, const std::string& p, std::size_t i) {
      return r.Int(e, p, -1, 9, f.tmgLanes[i]);
    });
  });
}

// Clearing first makes a given "entries" replace the stored entries completely, so an empty array
// leaves none. Each element must be a two-value array with a non-negative kind.
bool ReadEntries(RequestReader& r, const JsonValue& v, const std::string& path, SelectionEntries& entries) {
  entries.clear();
  return r.Array(v, path, kMaxSelectionEntries, [&](const JsonValue& e, const std::string& at, std::size_t) {
    if (!e.IsArray() || e.Size() != 2) return r.Fail(at, "must be a pair [kind, laneMask]");
    SelectionEntry entry;
    if (!r.Int(e[0], at + "[0]", 0, INT32_MAX, entry.kind)) return false;
    if (!r.Mask(e[1], at + "[1]", entry.laneMask)) return false;
    entries.push_back(entry);
    return true;
  });
}

struct FileNode {
  std::string name;
  std::int32_t kind = 0;
  std::uint32_t lanes = 0;
};

// At most 4096 files. If lanes is left out it stays 0, but a missing name or kind is reported only
// after the object's own values are checked, so a value of the wrong type is reported first. Files
// are only collected here; they are appended once out is known.
bool ReadFiles(RequestReader& r, const JsonValue& v, const std::string& path, std::vector<FileNode>& files) {
  return r.Array(v, path, 4096, [&](const JsonValue& e, const std::string& at, std::size_t) {
    FileNode node;
    const bool read = r.Object(e, at, {"name", "kind", "lanes"},
                               [&](std::string_view key, const JsonValue& value, const std::string& p) {
                                 if (key == "name") return r.Path(value, p, node.name);
                                 if (key == "kind") return r.Int(value, p, 0, INT32_MAX, node.kind);
                                 return r.Mask(value, p, node.lanes);
                               });
    if (!read) return false;
    if (!e.HasMember("name") || !e.HasMember("kind")) {
      return r.Fail(at, "needs a \"name\" and a \"kind\"");
    }
    files.push_back(std::move(node));
    return true;
  });
}

}  // namespace

std::string ParseExportRequest(std::string_view json, const ExportSettings& stored,
                               ExportRequest& q) {
  // The copy gives the KeyOffsets StringStream a terminated buffer to read up to, while the
  // Document also gets the length.
  const std::string text(json);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError()) {
    return fmt::format("offset {}: {}", doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
  }
  const KeyOffsets offsets(text);
  RequestReader r(offsets);
  if (!doc.IsObject()) return "offset 0: an export request must be a JSON object";

  // Resetting q drops whatever an earlier call left in it. LoadExportRange then fills the range
  // from the stored settings, and each given key overwrites its part.
  q = ExportRequest();
  LoadExportRange(q.range, stored);
  // The PRN format and its text go into locals and are applied only when either key is given.
  // Giving only customText keeps the stored prnFormat number and rebuilds that format with the new
  // text.
  std::int32_t prnFormat = stored.prnFileFormat;
  std::string customText = stored.customText;
  bool formatGiven = false;
  std::string out;
  std::vector<FileNode> files;
  const std::vector<std::string_view> keys = {
      "study",     "type",       "entries",     "files",        "interval",
      "range",     "timestampFormat", "fields", "stationText",  "prnFormat",
      "customText", "splitByDay", "column85thPercentile", "columnMeanSpeed", "weekStart", "out"};
  const bool read = r.Object(doc, "", keys, [&](std::string_view key, const JsonValue& v, const std::string& at) {
    if (key == "study") return r.Path(v, at, q.study);
    if (key == "out") return r.Path(v, at, out);
    if (key == "type") return r.Int(v, at, 0, INT32_MAX, q.range.exportType);
    if (key == "entries") return ReadEntries(r, v, at, q.range.entries);
    if (key == "files") {
      q.filesGiven = true;
      return ReadFiles(r, v, at, files);
    }
    if (key == "interval") return r.Int(v, at, 1, 1440, q.range.interval);
    if (key == "range") return ReadRange(r, v, at, q);
    if (key == "timestampFormat") return r.Int(v, at, 0, 2, q.range.timestampFormat);
    if (key == "fields") return ReadFields(r, v, at, q.fields);
    if (key == "stationText") return r.Text(v, at, q.stationText);
    // There is no return here: once formatGiven is marked, control falls through to the two
    // branches that read the value.
    if (key == "prnFormat" || key == "customText") formatGiven = true;
    if (key == "prnFormat") return r.Int(v, at, 0, kCustomFilenameFormatIndex, prnFormat);
    if (key == "customText") return r.Text(v, at, customText);
    if (key == "splitByDay") return r.Bool(v, at, q.range.splitByDay);
    if (key == "column85thPercentile") return r.Bool(v, at, q.range.column85thPercentile);
    if (key == "columnMeanSpeed") return r.Bool(v, at, q.range.columnMeanSpeed);
    // weekStart is the only key left; it takes 0 to 7.
    return r.Int(v, at, 0, 7, q.range.weekStart);
  });
  if (!read) return r.error;
  // This check runs after the whole walk, so a wrong value anywhere is reported before a missing
  // required key. The message has no offset because the key is not in the text.
  for (const char* required : {"study", "type", "out"}) {
    if (!doc.HasMember(required)) return fmt::format("\"{}\": the request needs this key", required);
  }
  if (formatGiven) {
    // The custom index takes the stored custom format as it is and ignores customText; any other
    // index gets a fresh format built from the number and the text.
    if (prnFormat == kCustomFilenameFormatIndex) {
      q.range.customFilenameFormat = stored.customFormat;
    } else {
      q.range.customFilenameFormat = CustomFilenameFormat();
      SetPredefinedFilenameFormat(q.range.customFilenameFormat, prnFormat, customText);
    }
  }
  // The directory is set before the files are appended in request order. The first file Append
  // gives a nonzero result for is reported by its index, for example files[1].name, together with
  // that name's offset.
  q.files.SetDirectory(out);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (q.files.Append(files[i].name, files[i].kind, files[i].lanes) != 0) {
      const std::string at = fmt::format("files[{}].name", i);
      return fmt::format("\"{}\" (offset {}): must be a file name without a folder", at, offsets.Of(at));
    }
  }
  return std::string();
}

int RunExportRequest(OWBBase& app, const std::string& requestPath, std::FILE* out, std::FILE* err) {
  std::vector<std::uint8_t> bytes;
  // The read is capped at kMaxRequestBytes, and any result other than Ok ends with
  // kExportRequestFailed.
  if (ReadFileBytes(requestPath, bytes, kMaxRequestBytes) != FileReadResult::Ok) {
    std::fprintf(err, "orlenta-workbench: cannot read the export request %s\n", requestPath.c_str());
    return kExportRequestFailed;
  }
  ExportRequest request;
  const std::string problem = ParseExportRequest(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      app.preferences.exportSettings, request);
  if (!problem.empty()) {
    std::fprintf(err, "orlenta-workbench: %s: %s\n", requestPath.c_str(), problem.c_str());
    return kExportRequestFailed;
  }

  // The study is opened and processed as the batch opens it.
  CommandLineParameters open;
  // Only openGiven and openFile are set, so OpenBatchStudy sees a line that opens the study and
  // nothing more. Its nonzero code is returned unchanged.
  open.openGiven = true;
  open.openFile = request.study;
  if (int code = OpenBatchStudy(app, open, err)) return code;
  const DeviceData& study = *app.currentStudy;

  // The whole days come from the opened study's data, so this waits until the study is open. It
  // must also come before DefaultExportFiles, which takes this range.
  if (request.wholeDays) SetWholeDaysOfData(study, request.range);
  if (!request.filesGiven) {
    // Default names are made in the out folder from the study, range, fields and the time read
    // from app.clock().
    QVDateTime now;
    now.SetNow(app.clock());
    const std::string directory = request.files.directory();
    DefaultExportFiles(study, request.range, request.fields, directory, now, request.files);
  }
  Exports exports;
  PrepareProgramExports(app, exports);
  const int result =
      exports.Export(study, request.files, request.stationText, request.range, request.fields);
  // Written paths go to out even when the export then fails. out is flushed before the notes,
  // which are logged with an "Export: " prefix and also printed to err.
  for (const std::string& path : exports.writtenFiles()) std::fprintf(out, "%s\n", path.c_str());
  std::fflush(out);
  for (const std::string& note : exports.notes()) {
    app.AppendLog("Export: " + note);
    std::fprintf(err, "%s\n", note.c_str());
  }
  // A nonzero Export result becomes kExportRequestFailed, with the number and its text on err.
  if (result != 0) {
    std::fprintf(err, "orlenta-workbench: the export failed (result %d): %s\n", result,
                 ExportResultText(result).c_str());
    return kExportRequestFailed;
  }
  return 0;
}

}  // namespace owb
