// The report preview: the pages one at a time as wide as the window, and paging through them.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "gui/report_preview.h"
#include "render/print_reports.h"
#include "reports/report_fixture.h"

namespace owb::test {
namespace {

ReportDocument TwoDaysOfVolumes() {
  ReportStudy s;
  s.Vehicles(At(3, 8, 0), 1, 10);
  s.RunUntil(At(4, 23, 59));
  ReportProvider provider;
  PrintSetup setup;
  setup.context = FrozenContext();
  return ComposeReports(provider, s.study,
                        Range(At(3, 0, 0), At(5, 0, 0), 60, {{kKindVolume, 0x3u | kLaneTotal}}), setup);
}

QPushButton* Button(QWidget& form, const QString& text) {
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(ReportPreview, ShowsOnePageAtATimeAndPagesThroughThem) {
  const ReportDocument doc = TwoDaysOfVolumes();
  ASSERT_EQ(doc.PageCount(), 2);
  TReportPreviewForm form(doc);
  form.resize(700, 900);
  form.show();
  QLabel* pageText = nullptr;
  QLabel* pageImage = nullptr;
  for (QLabel* l : form.findChildren<QLabel*>()) {
    (l->text().startsWith(QLatin1String("Page")) ? pageText : pageImage) = l;
  }
  ASSERT_NE(pageText, nullptr);
  ASSERT_NE(pageImage, nullptr);
  EXPECT_EQ(pageText->text(), "Page 1 of 2");
  QPushButton* previous = Button(form, "< Previous");
  QPushButton* next = Button(form, "Next >");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());
  // The page fills the width of the view and keeps the page's proportions.
  const QPixmap page = pageImage->pixmap();
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), 500);
  EXPECT_NEAR(static_cast<double>(page.height()) / page.width(), 792.0 / 612.0, 0.01);

  next->click();
  EXPECT_EQ(form.currentPage(), 1);
  EXPECT_EQ(pageText->text(), "Page 2 of 2");
  EXPECT_FALSE(next->isEnabled());
  form.ShowPage(7);  // beyond the end: the last page
  EXPECT_EQ(form.currentPage(), 1);
  previous->click();
  EXPECT_EQ(form.currentPage(), 0);
  EXPECT_NE(Button(form, "Print..."), nullptr);
}

}  // namespace
}  // namespace owb::test
