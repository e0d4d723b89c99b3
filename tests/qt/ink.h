// Reading the colour a glyph was drawn in, and the red of an underline, from an image of it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

#include "forms/color.h"

namespace Ink {

/// The colour of the most strongly inked pixel of rect, leaving out its
/// border (where a neighbour's glyph may reach): a glyph's stem, in the
/// colour it was drawn in, or white for a blank.
inline QColor inkIn(const QImage& image, const QRect& rect) {
  QColor best = Qt::white;
  int bestInk = -1;
  const QRect area = rect.adjusted(1, 1, -1, -1).intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int ink = 765 - c.red() - c.green() - c.blue();
      if (ink > bestInk) {
        bestInk = ink;
        best = c;
      }
    }
  }
  return best;
}

/// True when seen is expected give or take what antialiasing blends in.
inline bool near(const QColor& seen, Forms::Color expected) {
  constexpr int kTolerance = 48;
  return std::abs(seen.red() - expected.R()) <= kTolerance && std::abs(seen.green() - expected.G()) <= kTolerance &&
         std::abs(seen.blue() - expected.B()) <= kTolerance;
}

/// The number of pixels of rect in image drawn in the underline's red.
inline int redPixels(const QImage& image, const QRect& rect) {
  int n = 0;
  const QRect area = rect.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
    }
  }
  return n;
}

}  // namespace Ink
