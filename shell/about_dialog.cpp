/*
 * Builds a fixed-size about box whose layout is written in dialog units and turned into pixels.
 * The font and both base units must be set before any FromDialogUnits call, since they start at 0
 * and would collapse every rectangle.
 */
#include "about_dialog.h"

#include <QIcon>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "resource_paths.h"
#include "ui_text.h"

namespace shelfy {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(kAboutTitle));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  // IPA P Gothic stands in for the dialog font "ＭＳ Ｐゴシック".
  QFont font(QStringLiteral("IPAPGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  setFont(font);
  // A dialog unit is a quarter of the average letter width and an eighth of
  // the line height.
  const QFontMetrics fm(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Dividing by 26 rather than 52 gives twice the average width, so adding 1 before halving rounds
  // to nearest: an advance of 338 gives 13, then 7.
  m_baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
  m_baseY = fm.height();

  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QString::fromLatin1(resources::IconPath(32))).pixmap(32, 32));
  // Only the corner scales with the font; the picture stays 32 pixels square.
  icon->setGeometry(QRect(FromDialogUnits(7, 7, 0, 0).topLeft(), QSize(32, 32)));
  icon->setAccessibleName(QStringLiteral("Shelfy"));

  auto* version = new QLabel(QString::fromUtf8(kAboutVersionLine), this);
  version->setGeometry(FromDialogUnits(40, 10, 119, 8));
  auto* notice = new QLabel(QString::fromUtf8(kAboutNotice), this);
  notice->setGeometry(FromDialogUnits(40, 25, 134, 8));
  for (QLabel* label : {version, notice}) label->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(FromDialogUnits(65, 52, 50, 14));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();

  setFixedSize(FromDialogUnits(0, 0, 181, 73).size());
}

QRect CAboutDlg::FromDialogUnits(int x, int y, int w, int h) const {
  // Multiplying first keeps the fraction until the end: with m_baseX 7, x = 7 gives 49 / 4 = 12,
  // where dividing first would give 7.
  return QRect(x * m_baseX / 4, y * m_baseY / 8, w * m_baseX / 4, h * m_baseY / 8);
}

}  // namespace shelfy
