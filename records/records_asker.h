// The questions of the records: the general ones, and the records' own two
// dialogs.
#pragma once

#include <QString>

#include <array>

#include "asker.h"
#include "high_scores.h"

class QWidget;

namespace shelfy {

// The texts of the high-score table dialog, row 0 = place 1.
struct HiScoreTableTexts {
  QString title;
  std::array<QString, kHiScorePlaces> places;
  std::array<QString, kHiScorePlaces> scores;
  std::array<QString, kHiScorePlaces> chains;
  int boldRow = -1;  // a row, or -1 for none
};

class RecordsAsker : public Asker {
 public:
  // The name entry: the name as typed, empty when the player cancels.
  virtual QString AskPlayerName(const QString& message) = 0;
  // The high-score table, until the player closes it.
  virtual void ShowHiScoreTable(const HiScoreTableTexts& table) = 0;
  // A problem code, pasted or typed; empty when the player cancels.
  virtual QString AskProblemCode() = 0;
};

// The shipped program's asker: message boxes and file choosers over a parent
// window, and the records' dialogs.
class DialogAsker : public RecordsAsker {
 public:
  explicit DialogAsker(QWidget* parent) : m_parent(parent), m_boxes(parent) {}
  bool AskYesNo(const QString& text) override { return m_boxes.AskYesNo(text); }
  void Notify(const QString& text) override { m_boxes.Notify(text); }
  bool AskQuestion(const QString& caption, const QString& text) override { return m_boxes.AskQuestion(caption, text); }
  void ShowMessage(const QString& caption, const QString& text, MessageIcon icon) override {
    m_boxes.ShowMessage(caption, text, icon);
  }
  QString ChooseOpenFile(const FileChoice& choice) override { return m_boxes.ChooseOpenFile(choice); }
  QString ChooseSaveFile(const FileChoice& choice) override { return m_boxes.ChooseSaveFile(choice); }
  QString AskPlayerName(const QString& message) override;
  void ShowHiScoreTable(const HiScoreTableTexts& table) override;
  QString AskProblemCode() override;

 private:
  QWidget* m_parent;
  MessageBoxAsker m_boxes;
};

}  // namespace shelfy
