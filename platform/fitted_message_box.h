// A message box that the window manager never cuts: at least as wide as its
// caption in a title bar, and with its lines broken only where the text has
// a line break, since Qt's own wrapping breaks Japanese between any two
// characters, in the middle of a word.
#pragma once

#include <QMessageBox>

namespace shelfy {

class FittedMessageBox : public QMessageBox {
 public:
  FittedMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons, QWidget* parent);

  // The width a title bar needs for the caption. The title bar's face is
  // the window manager's and out of reach, so the interface face in bold
  // (title bars are drawn bold) stands in, with room for a wider face and
  // for the window manager's icon and buttons.
  static int CaptionWidth(const QString& caption, const QFont& font);

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace shelfy
