// A month of a generated two-lane road printed to one PDF with every report, then read back with
// poppler as a reader would see it: the page count, every page inked and nothing drawn into the
// margins (pdftoppm), and the titles, totals and statistics of every page (pdftotext), which
// must be the figures of the report tables and of the export rows of the same selection.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "platform/user_prompt.h"
#include "exports/export_driver.h"
#include "processing/decode_study.h"
#include "render/pdf_export.h"
#include "render/print_reports.h"
#include "reports/report_fixture.h"
#include "schemes/scheme_file.h"
#include "support/temp_dir.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"

namespace owb::test {
namespace {

constexpr int kDays = 31;
constexpr std::uint32_t kAll = 0x3u | kLaneTotal;
// The PNGs are made at this many dots per inch: a point is 30/72 of a dot.
constexpr int kPngDpi = 30;

// Runs a poppler tool (bounded in time) and returns what it printed.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(("timeout 300 " + command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

QString Squeezed(const QString& text) { return text.simplified(); }

// (kind, section, page start) of a report page.
using PageKey = std::tuple<std::int32_t, int, std::uint64_t>;

class MonthPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    study_ = new DeviceData;
    trafficgen::Scenario s;
    s.layout = "dual-multi";
    s.lanes = 2;
    s.laneNames = {"Eastbound", "Westbound", "", ""};
    s.days = kDays;
    s.seed = 7;
    s.metric = false;
    s.dailyVolume = {900.0, 700.0};
    s.start = QVDateTime::FromParts(2025, 6, 1, 0, 0, 0);
    s.location = "Route 9 at the quarry gate";
    const LAYOUT_DATA layout = trafficgen::BuildLayout(s);
    const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(s, layout, false);
    ClassificationScheme fhwa;
    ASSERT_EQ(LoadScheme(fhwa, OWB_DELIVERED_SCHEME_DIR "FHWA.owz"), 0);
    trafficgen::FillStudy(*study_, s, layout, traffic, &fhwa);
    SetDefaultSpeedBins(study_->speedBins);
    SetDefaultGapBins(study_->gapBins);
    DefaultAnswerPrompt prompt;
    ASSERT_EQ(DecodeStudy(*study_, false, prompt), 0);

    range_ = new RangeSelection(Range(QVDateTime::FromParts(2025, 6, 1, 0, 0), QVDateTime::FromParts(2025, 7, 2, 0, 0),
                                      60, {{kKindVolume, kAll}, {kKindClass, kAll}, {kKindSpeed, kAll},
                                           {kKindGap, kAll}, {kKindWeeklyVolume, 0}}));
    range_->columnMeanSpeed = true;
    range_->column85thPercentile = true;
    range_->adtCalculation = kAdtWholeDays;

    provider_ = new ReportProvider;
    PrintSetup setup;
    setup.context = FrozenContext();
    document_ = new ReportDocument(ComposeReports(*provider_, *study_, *range_, setup));
    dir_ = new TempDir;
    pdf_ = dir_->File("month.pdf");
    std::string error;
    ASSERT_TRUE(WritePdf(*document_, pdf_, &error)) << error;

    // The text of each page, as laid out on it.
    texts_ = new QStringList(QString::fromStdString(RunTool("pdftotext -layout '" + pdf_ + "' -")).split(QLatin1Char('\f')));
  }
  static void TearDownTestSuite() {
    delete texts_;
    delete dir_;
    delete document_;
    delete provider_;
    delete range_;
    delete study_;
  }

  // The last page of each report part: where its statistics are.
  static std::map<PageKey, std::size_t> LastPages() {
    std::map<PageKey, std::size_t> last;
    for (std::size_t i = 0; i < document_->pages.size(); ++i) {
      const PageTag& t = document_->pages[i].tag;
      last[{t.kind, t.section, t.start.value()}] = i;
    }
    return last;
  }

  // The lines of a page's text, each cut into its words.
  static std::vector<QStringList> Lines(std::size_t page) {
    std::vector<QStringList> lines;
    for (const QString& line : texts_->value(static_cast<int>(page)).split(QLatin1Char('\n'))) {
      lines.push_back(line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    }
    return lines;
  }

  static bool HasLineStartingWith(std::size_t page, const QStringList& words) {
    for (const QStringList& line : Lines(page)) {
      if (line.mid(0, static_cast<int>(words.size())) == words) return true;
    }
    return false;
  }

  static DeviceData* study_;
  static RangeSelection* range_;
  static ReportProvider* provider_;
  static ReportDocument* document_;
  static TempDir* dir_;
  static std::string pdf_;
  static QStringList* texts_;
};

DeviceData* MonthPdf::study_ = nullptr;
RangeSelection* MonthPdf::range_ = nullptr;
ReportProvider* MonthPdf::provider_ = nullptr;
ReportDocument* MonthPdf::document_ = nullptr;
TempDir* MonthPdf::dir_ = nullptr;
std::string MonthPdf::pdf_;
QStringList* MonthPdf::texts_ = nullptr;

TEST_F(MonthPdf, EveryReportHasItsPagesInThePdf) {
  // Per day: one volume page and three sections of classes, speeds and gaps; then the weeks.
  std::map<std::int32_t, int> pagesOfKind;
  for (const ReportPage& p : document_->pages) ++pagesOfKind[p.tag.kind];
  EXPECT_EQ(pagesOfKind[kKindVolume], kDays);
  EXPECT_EQ(pagesOfKind[kKindClass], 3 * kDays);
  EXPECT_EQ(pagesOfKind[kKindSpeed], 3 * kDays);
  EXPECT_EQ(pagesOfKind[kKindGap], 3 * kDays);
  EXPECT_GE(pagesOfKind[kKindWeeklyVolume], 5);  // five weeks from Sunday 1 June

  const QString info = QString::fromStdString(RunTool("pdfinfo '" + pdf_ + "'"));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +%1\\n").arg(document_->PageCount()))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Daily Vehicle Volume Report\\n"))))
      << info.toStdString();
  EXPECT_EQ(texts_->size(), document_->PageCount() + 1);  // a form feed ends every page
}

TEST_F(MonthPdf, EveryPageIsInkedInsideItsMarginsAndBlankOutside) {
  const std::string prefix = dir_->File("page");
  RunTool("pdftoppm -r " + std::to_string(kPngDpi) + " -gray -png '" + pdf_ + "' '" + prefix + "'");
  std::vector<std::string> pngs;
  for (const auto& entry : std::filesystem::directory_iterator(dir_->path())) {
    if (entry.path().extension() == ".png") pngs.push_back(entry.path().string());
  }
  std::sort(pngs.begin(), pngs.end());
  ASSERT_EQ(static_cast<int>(pngs.size()), document_->PageCount());

  // A margin of half an inch is 15 dots; nothing may come within 10 of the edge. The body lies
  // between the rule under the title block and the rule over the foot, the first two rules a
  // page draws; a page with nothing in its body is blank.
  constexpr int kEdge = 10;
  const double dotsPerPoint = kPngDpi / 72.0;
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    const QImage image = QImage(QString::fromStdString(pngs[i])).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(image.isNull()) << pngs[i];
    const ReportPage& page = document_->pages[i];
    EXPECT_EQ(image.width() > image.height(), page.orientation == QPageLayout::Landscape) << "page " << i + 1;
    std::vector<double> rules;
    for (const PageItem& item : page.items) {
      if (const auto* l = std::get_if<LineItem>(&item); l != nullptr && rules.size() < 2) rules.push_back(l->line.y1());
    }
    ASSERT_EQ(rules.size(), 2u);
    const int bodyTop = static_cast<int>(rules[0] * dotsPerPoint) + 2;
    const int bodyBottom = static_cast<int>(rules[1] * dotsPerPoint) - 2;
    int body = 0;
    int edge = 0;
    for (int y = 0; y < image.height(); ++y) {
      const uchar* line = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x) {
        if (line[x] >= 160) continue;
        if (x < kEdge || y < kEdge || x >= image.width() - kEdge || y >= image.height() - kEdge) ++edge;
        if (y > bodyTop && y < bodyBottom) ++body;
      }
    }
    EXPECT_EQ(edge, 0) << "page " << i + 1 << " is drawn into its margin";
    EXPECT_GT(body, 30) << "page " << i + 1 << " is blank";
  }
}

TEST_F(MonthPdf, PagesHoldTheirTitlesDaysAndTheStudysFields) {
  for (std::size_t i = 0; i < document_->pages.size(); ++i) {
    const QString text = Squeezed(texts_->value(static_cast<int>(i)));
    for (const PageItem& item : document_->pages[i].items) {
      const auto* t = std::get_if<TextItem>(&item);
      if (t == nullptr || (t->role != FontRole::kTitle && t->role != FontRole::kSubtitle)) continue;
      EXPECT_TRUE(text.contains(Squeezed(t->text))) << "page " << i + 1 << ": " << t->text.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Location: Route 9 at the quarry gate"))) << i + 1;
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(document_->PageCount()))) << i + 1;
    EXPECT_TRUE(text.contains(QStringLiteral("Printed 04/01/2025 at 14:05"))) << i + 1;
  }
  EXPECT_TRUE(texts_->front().contains(QStringLiteral("Daily Vehicle Volume Report")));
  EXPECT_TRUE(Squeezed(texts_->front()).contains(QStringLiteral("Sunday, 06/01/2025")));
}

// The statistics rows of every day and section as the tables give them, against the lines of
// the day's last page.
TEST_F(MonthPdf, TotalsAndStatisticsRowsAreTheTablesFigures) {
  const auto last = LastPages();
  int checked = 0;
  for (ReportData* t : {&provider_->volume, &provider_->classes, &provider_->speeds, &provider_->gaps}) {
    ReportDataSet& pages = t->PageDataSet();
    ReportDataSet& cells = t->CellDataSet();
    for (pages.First(); !pages.Eof(); pages.Next()) {
      const int section = t->table() == ReportTable::kVolume ? -1 : t->CurrentSection();
      const QVDateTime start = t->Pages()[t->CurrentPage()].start;
      const auto at = last.find({t->kind(), section, start.value()});
      ASSERT_NE(at, last.end());
      std::map<QString, QStringList> rows;
      for (cells.First(); !cells.Eof(); cells.Next()) {
        if (*cells.GetValue("StatsRow") != "1") continue;
        const QString name = QString::fromStdString(*cells.GetValue("Time"));
        const QString count = QString::fromStdString(*cells.GetValue("Count"));
        QStringList& row = rows[name];
        if (row.isEmpty()) row << name.split(QLatin1Char(' '));
        if (!count.isEmpty()) row << count.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      }
      ASSERT_FALSE(rows.empty());
      for (const auto& [name, words] : rows) {
        EXPECT_TRUE(HasLineStartingWith(at->second, words))
            << "page " << at->second + 1 << " lacks " << words.join(QLatin1Char(' ')).toStdString();
        ++checked;
      }
      // The page's own statistics.
      const QString text = Squeezed(texts_->value(static_cast<int>(at->second)));
      auto expect = [&](const char* label, const char* variable) {
        const QString line = QString::fromLatin1(label) + QLatin1Char(' ') + QString::fromStdString(*pages.GetValue(variable));
        EXPECT_TRUE(text.contains(line)) << "page " << at->second + 1 << " lacks " << line.toStdString();
      };
      switch (t->table()) {
        case ReportTable::kClasses:
          expect("Trucks:", "TrucksTotal");
          break;
        case ReportTable::kSpeeds:
          expect("Mean speed:", "MeanSpeed");
          expect("85th percentile:", "85Percentile");
          expect("Standard deviation:", "StandardDeviation");
          expect("Ten Mile Pace:", "TenMilePace");
          expect("In pace:", "TenMilePacePercent");
          expect("Posted speed:", "PostedSpeed");
          break;
        case ReportTable::kGaps:
          expect("Mean gap:", "TotalMeanGap");
          break;
        case ReportTable::kVolume: break;
      }
    }
  }
  EXPECT_GT(checked, 400);
}

// What an export of the same selection writes: the interval rows of the tables built in
// export mode. Their sums per day are the printed totals.
TEST_F(MonthPdf, PrintedTotalsAreTheSumsOfTheExportRows) {
  ReportProvider exports;
  exports.options = {true, range_->interval, false};
  exports.BuildReportData(*study_, *range_, FrozenContext());
  const auto last = LastPages();
  int checked = 0;
  for (ReportData* t : {&exports.volume, &exports.classes, &exports.speeds, &exports.gaps}) {
    ReportDataSet& pages = t->PageDataSet();
    ReportDataSet& cells = t->CellDataSet();
    for (pages.First(); !pages.Eof(); pages.Next()) {
      const int section = t->table() == ReportTable::kVolume ? -1 : t->CurrentSection();
      const QVDateTime start = t->Pages()[t->CurrentPage()].start;
      std::vector<long> sums;
      for (cells.First(); !cells.Eof(); cells.Next()) {
        const auto type = t->Columns(t->Pages()[t->CurrentPage()])[t->CurrentColumn()].type;
        if (type == kMeanColumn || type == kPercentile85Column) continue;
        const std::size_t c = t->CurrentColumn();
        if (sums.size() <= c) sums.resize(c + 1, 0);
        const std::string count = *cells.GetValue("Count");
        if (count != "-") sums[c] += std::stol(count);
      }
      QStringList words{QStringLiteral("Totals")};
      for (long s : sums) words << QString::number(s);
      const auto at = last.find({t->kind(), section, start.value()});
      ASSERT_NE(at, last.end());
      EXPECT_TRUE(HasLineStartingWith(at->second, words))
          << "page " << at->second + 1 << " lacks " << words.join(QLatin1Char(' ')).toStdString();
      ++checked;
    }
  }
  EXPECT_EQ(checked, kDays * 10);

  // Each week's grand total is the sum of its days' printed volume totals.
  std::map<std::uint64_t, long> dayTotals;
  for (std::size_t i = 0; i < document_->pages.size(); ++i) {
    const PageTag& tag = document_->pages[i].tag;
    if (tag.kind != kKindVolume) continue;
    for (const QStringList& line : Lines(i)) {
      if (line.value(0) == QLatin1String("Totals")) dayTotals[tag.start.value()] = line.value(3).toLong();
    }
  }
  ASSERT_EQ(dayTotals.size(), static_cast<std::size_t>(kDays));
  int weeks = 0;
  for (std::size_t i = 0; i < document_->pages.size(); ++i) {
    const PageTag& tag = document_->pages[i].tag;
    if (tag.kind != kKindWeeklyVolume || tag.continued) continue;
    long expected = 0;
    for (const auto& [day, total] : dayTotals) {
      if (day >= tag.start.value() && day < tag.start.value() + 7 * QVDateTime::kDay) expected += total;
    }
    // The first total row of a week's page is the cross table's.
    bool found = false;
    for (const QStringList& line : Lines(i)) {
      if (line.value(0) != QLatin1String("Total")) continue;
      EXPECT_EQ(line.back().toLong(), expected) << "page " << i + 1;
      found = true;
      break;
    }
    EXPECT_TRUE(found) << "page " << i + 1;
    ++weeks;
  }
  EXPECT_EQ(weeks, 5);
  // The whole days' ADT closes the report.
  const QString adt = QString::fromStdString(*provider_->custom.Variable("ADTIncludingLabel"));
  ASSERT_FALSE(adt.isEmpty());
  EXPECT_TRUE(texts_->value(document_->PageCount() - 1).contains(adt));
}

// The "PDF" export type: the export driver hands the export range to the renderer, which writes
// the same pages the print command lays out into the selection's first file.
TEST_F(MonthPdf, ThePdfExportTypeWritesTheChosenReportsThroughTheDriver) {
  ReportPdfExport renderer;
  Exports exports;
  exports.pdf = &renderer;
  exports.context = FrozenContext();
  RangeSelection range = Range(QVDateTime::FromParts(2025, 6, 2, 0, 0), QVDateTime::FromParts(2025, 6, 4, 0, 0), 60,
                               {{kKindVolume, kAll}, {kKindClass, 0x1u}});
  range.exportType = kExportPdf;
  FilenameSelection files;
  files.SetDirectory(dir_->path());
  ASSERT_EQ(files.Append("export.pdf", kKindVolume, 0), 0);
  ASSERT_EQ(exports.Export(*study_, files, "", range), 0) << renderer.lastError();
  const std::string pdf = dir_->File("export.pdf");
  EXPECT_EQ(exports.writtenFiles(), std::vector<std::string>{pdf});

  // Two days of volumes, then two days of the first lane's classes.
  ReportProvider provider;
  PrintSetup setup;
  setup.context = FrozenContext();
  const ReportDocument expected = ComposeReports(provider, *study_, range, setup);
  EXPECT_EQ(expected.PageCount(), 4);
  const QString info = QString::fromStdString(RunTool("pdfinfo '" + pdf + "'"));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +%1\\n").arg(expected.PageCount()))))
      << info.toStdString();
  const QString text = Squeezed(QString::fromStdString(RunTool("pdftotext '" + pdf + "' -")));
  for (const char* title : {"Daily Vehicle Volume Report", "Daily Eastbound Classes Report", "Monday, 06/02/2025",
                            "Tuesday, 06/03/2025"}) {
    EXPECT_TRUE(text.contains(QLatin1String(title))) << title;
  }
  EXPECT_FALSE(text.contains(QLatin1String("Westbound Classes")));

  // Nothing a printer lays out (a vehicle list), or a folder that is not there: no file, and a
  // result that says so rather than a success.
  range.entries = {{kKindVehicleList, 0}};
  files.Clear();
  files.SetDirectory(dir_->path());
  ASSERT_EQ(files.Append("list.pdf", kKindVehicleList, 0), 0);
  EXPECT_EQ(exports.Export(*study_, files, "", range), kExportNothingToWrite);
  EXPECT_TRUE(exports.writtenFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_->File("list.pdf")));

  range.entries = {{kKindVolume, kAll}};
  files.Clear();
  files.SetDirectory(dir_->File("no such folder"));
  ASSERT_EQ(files.Append("volume.pdf", kKindVolume, 0), 0);
  EXPECT_EQ(exports.Export(*study_, files, "", range), kExportFileNotWritten);
  EXPECT_TRUE(exports.writtenFiles().empty());
  EXPECT_FALSE(renderer.lastError().empty());
}

}  // namespace
}  // namespace owb::test
