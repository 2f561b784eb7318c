// Records the rectangles a widget is asked to paint (install it as the
// widget's event filter).
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>

#include <vector>

namespace shelfy::test {

class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) m_rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return QObject::eventFilter(watched, event);
  }
  std::vector<QRect> m_rects;
};

}  // namespace shelfy::test
