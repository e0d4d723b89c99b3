// QuietScrollBar: the handle's rectangle from the style, before and after a range change.
#include "forms/qt/quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace Forms {

void QuietScrollBar::sliderChange(SliderChange change) {
  if (change == SliderRangeChange && !painted_.isNull() && handleRect() == painted_) return;
  QScrollBar::sliderChange(change);
}

void QuietScrollBar::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  painted_ = handleRect();
}

QRect QuietScrollBar::handleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

}  // namespace Forms
