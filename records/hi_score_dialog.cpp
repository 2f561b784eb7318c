/*
 * Builds the high-score dialog from texts prepared beforehand, so no ranking or formatting happens
 * here. The constructor sizes the window in dialog units of its face, then fills five rows of
 * three labels and adds the OK button. Rows use their own pixel-sized fonts.
 */
#include "hi_score_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "dialog_layout.h"
#include "fitted_message_box.h"
#include "window_decoration.h"

namespace shelfy {

namespace {

constexpr int kWidth = 149;
constexpr int kHeight = 125;
// Tops in dialog units; names and values have separate columns of tops because their labels differ
// in height, 13 against 8.
constexpr std::array<int, 5> kPlaceTop = {7, 21, 36, 52, 68};
constexpr std::array<int, 5> kValueTop = {7, 23, 39, 55, 71};
constexpr int kRowCellHeight = 12;  // pixels

// The parent owns the label and deletes it.
QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment align, const QRect& geometry, const QString& id) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(id);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setGeometry(geometry);
  label->setAccessibleName(text);
  return label;
}

}  // namespace

CHiScore::CHiScore(const HiScoreTableTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_boldFont(DialogFace(kRowCellHeight)),
      m_normalFont(DialogFace(kRowCellHeight)) {
  OfferOnlyMoving(this);
  m_boldFont.setWeight(QFont::Bold);
  m_normalFont.setWeight(QFont::Normal);
  const QFont face = DialogFace();
  setFont(face);
  const DialogUnits du(face);
  // As laid out, but never narrower than its caption, which the window
  // manager would cut: the controls keep their places, centred in the width.
  const QSize laidOut = du.ToPixels(0, 0, kWidth, kHeight).size();
  // With a base width of 6, 149 units make 224 pixels; a caption needing 260 widens the window to
  // 260 and shifts the controls by 18.
  const int width = std::max(laidOut.width(), FittedMessageBox::CaptionWidth(texts.title, face));
  const int dx = (width - laidOut.width()) / 2;
  setFixedSize(width, laidOut.height());
  // The shift is in pixels, so it is added after the conversion from units.
  const auto place = [&](int x, int y, int w, int h) { return du.ToPixels(x, y, w, h).translated(dx, 0); };

  for (int r = 0; r < 5; ++r) {
    const auto i = static_cast<std::size_t>(r);
    m_places[i] = MakeLabel(this, texts.places[i], Qt::AlignLeft, place(7, kPlaceTop[i], 50, 13),
                            QStringLiteral("control%1").arg(1005 + r));
    m_scores[i] = MakeLabel(this, texts.scores[i], Qt::AlignRight, place(65, kValueTop[i], 38, 8),
                            QStringLiteral("control%1").arg(1025 + r));
    m_chains[i] = MakeLabel(this, texts.chains[i], Qt::AlignRight, place(105, kValueTop[i], 38, 8),
                            QStringLiteral("control%1").arg(1010 + r));
    // Second place arrives as boldRow 1; -1 matches no row, leaving all five normal.
    const QFont& rowFont = r == texts.boldRow ? m_boldFont : m_normalFont;
    for (QLabel* label : {m_places[i], m_scores[i], m_chains[i]}) label->setFont(rowFont);
  }

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("control1"));
  m_ok->setGeometry(place(108, 104, 35, 14));
  m_ok->setDefault(true);
  m_ok->setAutoDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // Focus on OK lets the keyboard close the table at once.
  m_ok->setFocus();

  setWindowTitle(texts.title);
  setAccessibleName(texts.title);
}

}  // namespace shelfy
