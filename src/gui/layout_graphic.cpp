/*
 * Draws a road layout into a rectangle with QPainter and works out where its channel letters sit.
 * GeometryOf turns the area's height and the layout's lane and median counts into a strip height,
 * a gap and the top of each lane. Both DrawLayoutGraphic and ChannelLetterRects call it, so the
 * letter boxes line up with the drawn hoses. Drawing paints grass, asphalt, median, edge and
 * separator lines, arrows, then hoses and letters, each layer over the one before. The speckles
 * use constant seeds, so repainting the same rectangle gives the same dots.
 */
#include "gui/layout_graphic.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <random>

#include "app/study_setup.h"

namespace owb {
namespace {

const QColor kGrass(0x3c, 0x8c, 0x3c);
const QColor kAsphalt(0x80, 0x80, 0x80);
const QColor kSeparator(0xc8, 0xa0, 0x32);  // yellow-brown
const QColor kHose(Qt::black);
const QColor kHighlighted(Qt::cyan);        // aqua
const QColor kDisabledHose(Qt::darkGray);
constexpr int kLetterRow = 14;              // room above the road for the channel letters

// Geometry shared by drawing and hit-testing.
struct Geometry {
  // Height of one lane strip and the spacing between strips, in pixels.
  int strip = 0;
  int gap = 0;
  int top = 0;
  std::array<int, 5> laneTop{};  // lane n (1..4) starts at laneTop[n]
  int bottom = 0;
};

// Lane strips, plus one median strip when the median splits the lanes, are stacked from the top
// down and centred in the space below the letter row. Example: height 101 with 4 lanes and
// medianLanes 2 gives 5 strips. strip = 16 and gap = 1 (0.8 rounded), but 5 × 17 = 85 exceeds room
// 79, so strip becomes 79/5 − 1 = 14. The stack is 74 high, top = 14 + 13/2 = 20, laneTop = 20,
// 35, 65, 80, and bottom = 94.
Geometry GeometryOf(const QRect& area, const LAYOUT_DATA& layout) {
  Geometry g;
  const int lanes = std::max(layout.LaneSlots(), 1);
  const bool median = layout.medianLanes > 0 && layout.medianLanes < lanes;
  const int strips = lanes + (median ? 1 : 0);
  g.strip = static_cast<int>(std::trunc(0.16 * (area.height() - 1)));
  // The gap is 5 % of the strip, rounded to the nearest pixel by adding 0.5 before truncating.
  g.gap = static_cast<int>(std::trunc(0.05 * g.strip + 0.5));
  // Pictures with many lanes shrink the strips to fit below the letter row.
  const int room = area.height() - kLetterRow - 8;
  if (strips * (g.strip + g.gap) > room) {
    // The strip never goes below 4 pixels, so a very short area can still overflow; the clip set
    // in DrawLayoutGraphic cuts off what falls outside.
    g.strip = std::max(4, room / strips - g.gap);
  }
  const int height = strips * g.strip + (strips - 1) * g.gap;
  g.top = area.top() + kLetterRow + std::max(0, (area.height() - kLetterRow - height) / 2);
  int y = g.top;
  for (int n = 1; n <= lanes; ++n) {
    g.laneTop[static_cast<std::size_t>(n)] = y;
    y += g.strip + g.gap;
    // After the last lane of the first direction group, the median takes up one more strip and
    // gap.
    if (median && n == layout.medianLanes) y += g.strip + g.gap;
  }
  // The last lane adds a trailing gap that is not part of the road, so it is taken off here.
  g.bottom = y - g.gap;
  return g;
}

// Hose columns are 10 pixels apart, starting 15 pixels left of the one-third mark. With width 300,
// hose 1 is at left+85 and hose 4 at left+115.
int HoseX(const QRect& area, int hose) { return area.left() + area.width() / 3 - 15 + 10 * (hose - 1); }

// Scatters about one point per 12 square pixels, each randomly light or dark. The generator is
// seeded with a fixed value, so the pattern is the same every time. Each dot takes three draws: x,
// y and colour.
void Speckle(QPainter& p, const QRect& r, unsigned seed, const QColor& light, const QColor& dark) {
  std::minstd_rand random(seed);
  const int dots = r.width() * r.height() / 12;
  // Returns before the loop so that an empty rectangle never reaches the modulo by zero width or
  // height.
  if (r.width() <= 0 || r.height() <= 0) return;
  for (int i = 0; i < dots; ++i) {
    const int x = r.left() + static_cast<int>(random() % static_cast<unsigned>(r.width()));
    const int y = r.top() + static_cast<int>(random() % static_cast<unsigned>(r.height()));
    p.setPen(random() % 2 == 0 ? light : dark);
    p.drawPoint(x, y);
  }
}

// A hose is drawn only if it is within the layout's hose slots and is either enabled or the caller
// asked to see disabled hoses.
bool HoseDrawn(const LAYOUT_DATA& layout, int hose, bool showDisabled) {
  if (hose > layout.HoseSlots()) return false;
  const HOSE_DATA& h = layout.hoses[static_cast<std::size_t>(hose - 1)];
  return h.enabled != 0 || showDisabled;
}

}  // namespace

// Each letter box is 10 pixels wide, starts 4 pixels left of its hose's column and fills the
// letter row just above the road. Slots for hoses that are not drawn stay as empty QRects.
std::array<QRect, 4> ChannelLetterRects(const QRect& area, const LAYOUT_DATA& layout, bool showDisabled) {
  std::array<QRect, 4> rects{};
  const Geometry g = GeometryOf(area, layout);
  for (int hose = 1; hose <= 4; ++hose) {
    if (!HoseDrawn(layout, hose, showDisabled)) continue;
    rects[static_cast<std::size_t>(hose - 1)] = QRect(HoseX(area, hose) - 4, g.top - kLetterRow, 10, kLetterRow - 1);
  }
  return rects;
}

void DrawLayoutGraphic(QPainter& p, const QRect& area, const LAYOUT_DATA& layout, const LayoutDrawOptions& options) {
  // save/restore keep the clip, pen, brush and font changes made here from reaching the caller's
  // painter.
  p.save();
  p.setClipRect(area);
  p.fillRect(area, kGrass);
  const Geometry g = GeometryOf(area, layout);
  const int lanes = std::max(layout.LaneSlots(), 1);
  const QRect road(area.left(), g.top, area.width(), g.bottom - g.top);
  p.fillRect(road, kAsphalt);
  Speckle(p, road, 1, kAsphalt.lighter(125), kAsphalt.darker(125));
  // The median: one strip of grass between the direction groups.
  if (layout.medianLanes > 0 && layout.medianLanes < lanes) {
    // The median strip starts one strip plus one gap below the top of the last lane in the first
    // group.
    const int y = g.laneTop[static_cast<std::size_t>(layout.medianLanes)] + g.strip + g.gap;
    const QRect median(area.left(), y, area.width(), g.strip);
    p.fillRect(median, kGrass);
    Speckle(p, median, 2, kGrass.lighter(130), kGrass.darker(130));
  }
  // Edge lines white, separators between lanes of one direction group dashed yellow-brown.
  p.setPen(QPen(Qt::white, 2));
  for (int n = 1; n <= lanes; ++n) {
    const int top = g.laneTop[static_cast<std::size_t>(n)];
    // A white line marks the top of the first lane in each direction group and the bottom of the
    // last one, so the median edges are also outlined.
    const bool groupStart = n == 1 || (layout.medianLanes > 0 && n == layout.medianLanes + 1);
    const bool groupEnd = n == lanes || n == layout.medianLanes;
    if (groupStart) p.drawLine(area.left(), top, area.right(), top);
    if (groupEnd) p.drawLine(area.left(), top + g.strip, area.right(), top + g.strip);
  }
  p.setPen(QPen(kSeparator, 2));
  const int dash = std::max(area.width() / 20, 2);
  for (int n = 1; n < lanes; ++n) {
    // No dashed separator is drawn at the median boundary; the white edge lines already mark it.
    if (n == layout.medianLanes) continue;
    // The dashes run along the middle of the gap below lane n. Each is half of the dash step long,
    // with the step being 1/20 of the width.
    const int y = g.laneTop[static_cast<std::size_t>(n)] + g.strip + g.gap / 2;
    for (int x = area.left(); x < area.right(); x += dash) p.drawLine(x, y, x + dash / 2, y);
  }
  // Travel direction of the speed lanes.
  if (options.arrows) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    for (int n = 1; n <= layout.LaneSlots(); ++n) {
      const LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(n - 1)];
      // Only enabled lanes with a second hose (hoseB) get an arrow.
      if (lane.enabled == 0 || lane.hoseB == 0) continue;
      const int mid = g.laneTop[static_cast<std::size_t>(n)] + g.strip / 2;
      const int x = area.left() + area.width() * 3 / 4;
      const int len = std::min(area.width() / 8, 30);
      const int head = std::max(g.strip / 3, 2);
      const int dir = TravelsLeftToRight(lane) ? 1 : -1;
      p.drawRect(QRect(QPoint(x - len / 2, mid - 1), QPoint(x + len / 2, mid + 1)).normalized());
      QPainterPath arrow;
      // The tip lies one head length beyond the end of the bar, on the side given by the
      // direction. With width 300 and strip 14: len = 30 and head = 4, so left to right the bar
      // spans x−15..x+15 and the tip is at x+19.
      const int tip = x + dir * (len / 2 + head);
      arrow.moveTo(tip, mid);
      arrow.lineTo(x + dir * len / 2, mid - head);
      arrow.lineTo(x + dir * len / 2, mid + head);
      arrow.closeSubpath();
      p.drawPath(arrow);
    }
    p.setBrush(Qt::NoBrush);
  }
  // Hoses across their lanes, with their channel letters above the road.
  const std::array<QRect, 4> letters = ChannelLetterRects(area, layout, options.showDisabled);
  QFont font = p.font();
  font.setPixelSize(std::max(9, kLetterRow - 3));
  font.setBold(true);
  p.setFont(font);
  for (int hose = 1; hose <= 4; ++hose) {
    if (!HoseDrawn(layout, hose, options.showDisabled)) continue;
    const HOSE_DATA& h = layout.hoses[static_cast<std::size_t>(hose - 1)];
    // The highlight takes precedence over the enabled/disabled colours.
    const QColor colour = hose == options.highlightedHose ? kHighlighted : h.enabled != 0 ? kHose : kDisabledHose;
    // A zero first or last lane means the hose spans from lane 1 or up to the last lane. last is
    // clamped to at least first, so the bar is never inverted.
    const int first = std::clamp(h.firstLane != 0 ? h.firstLane : 1, 1, lanes);
    const int last = std::clamp(h.lastLane != 0 ? h.lastLane : lanes, first, lanes);
    const int x = HoseX(area, hose);
    // The bar reaches from the top of the first lane to the bottom of the last one, and crosses
    // the median when the range spans it.
    p.fillRect(QRect(x, g.laneTop[static_cast<std::size_t>(first)], 2,
                     g.laneTop[static_cast<std::size_t>(last)] + g.strip - g.laneTop[static_cast<std::size_t>(first)]),
               colour);
    if (options.channelLetters) {
      p.setPen(hose == options.highlightedHose ? kHighlighted : Qt::white);
      p.drawText(letters[static_cast<std::size_t>(hose - 1)], Qt::AlignCenter,
                 QString(QChar(ChannelLetter(layout.ChannelOfHose(hose)))));
    }
  }
  p.restore();
}

}  // namespace owb
