#pragma once
// Reading laid-out pages back as lines of text, left to right, the way a reader (or pdftotext)
// sees them.

#include <QString>
#include <QStringList>
#include <vector>

#include "render/report_document.h"

namespace owb::test {

// The texts of a page grouped into lines by their vertical middle, each line left to right.
std::vector<QStringList> PageLines(const ReportPage& page);

// The first line whose first text is `first`; empty when there is none.
QStringList LineStartingWith(const ReportPage& page, const QString& first);

// Every text of a page.
QStringList PageTexts(const ReportPage& page);

// True when some text of the page is exactly `text`.
bool PageHasText(const ReportPage& page, const QString& text);

}  // namespace owb::test
