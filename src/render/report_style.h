#pragma once
// The look of the printed reports: paper and margins, the type of each part of a page, its
// colours, and text measured as it will print.

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include "render/report_page.h"

namespace owb {

enum class PaperSize { kLetter, kA4 };

// Every edge of every page keeps this margin (half an inch), inside any printer's own.
inline constexpr double kPageMargin = 36.0;

QPageSize PageSizeOf(PaperSize paper);
// The page in points for an orientation.
QSizeF PageSizePoints(PaperSize paper, QPageLayout::Orientation orientation);

// The one family of every report: DejaVu Sans, whose figures all have the same width, so
// columns of numbers line up.
inline constexpr const char kReportFontFamily[] = "DejaVu Sans";

double FontPoints(FontRole role);
bool FontBold(FontRole role);
// The font at its printed size times scale.
QFont ReportFont(FontRole role, double scale = 1.0);

// Width of a text (its widest line) and height of one line, in points, as printed.
double TextWidth(FontRole role, const QString& text, double scale = 1.0);
double LineHeight(FontRole role, double scale = 1.0);

// The text cut with "..." to fit a width (at its end, or in its middle for file paths).
QString ElideText(FontRole role, const QString& text, double width, double scale = 1.0,
                  Qt::TextElideMode mode = Qt::ElideRight);

// Colours: quiet fills that survive a black-and-white printer.
namespace report_colors {
inline const QColor kRule{0x30, 0x30, 0x30};
inline const QColor kHairline{0xB8, 0xBE, 0xC6};
inline const QColor kHeadingFill{0xDD, 0xE4, 0xEC};
inline const QColor kStripeFill{0xF3, 0xF5, 0xF8};
inline const QColor kStatisticsFill{0xE9, 0xEB, 0xEE};
inline const QColor kMutedText{0x50, 0x50, 0x50};
}  // namespace report_colors

// Bars of lanes 1 to 4 in charts; distinct in grey as well.
QColor LaneColor(int lane);

}  // namespace owb
