/*
 * Reads a laid-out report page back as text for the render tests. Text items are grouped into
 * lines by their vertical centre and ordered left to right, alongside flat lookups over every text
 * of the page.
 */
#include "render/page_text.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace owb::test {

std::vector<QStringList> PageLines(const ReportPage& page) {
  // Rounded to half a point: texts of one table row share their middle.
  std::map<long, std::vector<std::pair<double, QString>>> rows;
  for (const PageItem& item : page.items) {
    const auto* t = std::get_if<TextItem>(&item);
    // Empty texts are skipped so they cannot start a blank line.
    if (t == nullptr || t->text.isEmpty()) continue;
    // The centre y doubled and rounded keys the line. Centres at 100.2 and 100.1 both give 200 and
    // share a line. The map yields lines in ascending y.
    rows[std::lround(t->rect.center().y() * 2)].emplace_back(t->rect.left(), t->text);
  }
  std::vector<QStringList> lines;
  for (auto& [y, texts] : rows) {
    // The stable sort keeps page order for texts with the same left edge.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList line;
    for (const auto& [x, text] : texts) line << text;
    lines.push_back(line);
  }
  return lines;
}

QStringList LineStartingWith(const ReportPage& page, const QString& first) {
  for (const QStringList& line : PageLines(page)) {
    if (!line.isEmpty() && line.front() == first) return line;
  }
  return {};
}

QStringList PageTexts(const ReportPage& page) {
  QStringList texts;
  for (const PageItem& item : page.items) {
    // Unlike PageLines, this keeps empty texts.
    if (const auto* t = std::get_if<TextItem>(&item)) texts << t->text;
  }
  return texts;
}

bool PageHasText(const ReportPage& page, const QString& text) { return PageTexts(page).contains(text); }

}  // namespace owb::test
