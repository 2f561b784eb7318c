// The table dialog: five places of one mode, one row possibly in bold.
#pragma once

#include <QDialog>
#include <QFont>

#include <array>

#include "high_scores.h"
#include "records_asker.h"

class QLabel;
class QPushButton;

namespace shelfy {

class CHiScore : public QDialog {
  Q_OBJECT

 public:
  explicit CHiScore(const HiScoreTableTexts& texts, QWidget* parent = nullptr);

  // Row r's controls: place and name, score, largest chain.
  QLabel* PlaceLabel(int row) const { return m_places[static_cast<std::size_t>(row)]; }
  QLabel* ScoreLabel(int row) const { return m_scores[static_cast<std::size_t>(row)]; }
  QLabel* ChainLabel(int row) const { return m_chains[static_cast<std::size_t>(row)]; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  std::array<QLabel*, kHiScorePlaces> m_places{};
  std::array<QLabel*, kHiScorePlaces> m_scores{};
  std::array<QLabel*, kHiScorePlaces> m_chains{};
  QPushButton* m_ok = nullptr;
  QFont m_boldFont;
  QFont m_normalFont;
};

}  // namespace shelfy
