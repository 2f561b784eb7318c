#include "fitted_message_box.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace shelfy {

FittedMessageBox::FittedMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
                                   QWidget* parent)
    : QMessageBox(icon, caption, text, buttons, parent) {
  // Plain text: a name or a title holding "<" is shown as typed.
  setTextFormat(Qt::PlainText);
}

int FittedMessageBox::CaptionWidth(const QString& caption, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // Window managers' title faces (DejaVu Sans Bold, the common default,
  // among the widest) run up to a quarter and more wider than the interface
  // face; the bar is about as tall as its text and some padding, the icon
  // and three buttons are square in it, and its ends and the text are padded.
  const int bar = metrics.height() + 8;
  return metrics.horizontalAdvance(caption) * 13 / 10 + 5 * bar + 2 * 8;
}

void FittedMessageBox::showEvent(QShowEvent* event) {
  // Qt sizes the box here and on every layout request, from the layout's
  // minimum width, wrapping long lines within it: a label at least as wide
  // as its widest line keeps every line whole, and one widened by what the
  // caption lacks keeps the caption whole.
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  QLayout* grid = layout();
  if (label && grid) {
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n'))) {
      widest = std::max(widest, metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), 0, line).width());
    }
    // A line wider than most of the screen is the one case left to Qt's wrapping.
    const QScreen* where = screen();
    const int limit = (where ? where->availableGeometry().width() : 1024) * 3 / 4;
    label->setMinimumWidth(std::min(widest, limit));
    const int caption = std::min(CaptionWidth(windowTitle(), font()), limit);
    // The label shares the width with the icon and the buttons' row.
    for (int round = 0; round < 3; ++round) {
      grid->invalidate();
      const int lacking = caption - grid->totalMinimumSize().width();
      if (lacking <= 0) break;
      label->setMinimumWidth(label->minimumWidth() + lacking);
    }
  }
  QMessageBox::showEvent(event);
}

}  // namespace shelfy
