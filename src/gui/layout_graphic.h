#pragma once
// The picture of a road layout: lanes on a grey band over green, the median in green, the hoses
// across the lanes they cover with their channel letters, and an arrow for the travel direction
// of each speed lane. The asphalt's speckles come from fixed seeds, so a layout always looks
// the same.

#include <QRect>

#include <array>

#include "study/road_layout.h"

class QPainter;

namespace owb {

struct LayoutDrawOptions {
  int highlightedHose = 0;   // 1..4: drawn in aqua
  bool showDisabled = false; // hoses that are not laid drawn in dark grey
  bool channelLetters = true;
  bool arrows = true;
};

void DrawLayoutGraphic(QPainter& painter, const QRect& area, const LAYOUT_DATA& layout,
                       const LayoutDrawOptions& options = {});

// Where the channel letter of hose 1..4 is written (empty for a hose that is not drawn).
std::array<QRect, 4> ChannelLetterRects(const QRect& area, const LAYOUT_DATA& layout, bool showDisabled);

}  // namespace owb
