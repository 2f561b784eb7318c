// Everything that asks the player goes through this, so tests can script
// the answers while the program shows real dialogs.
#pragma once

#include <QString>

#include <array>

#include "identity.h"

class QWidget;

namespace shelfy {

enum class MessageIcon { kNone, kInformation };

// The texts of the high-score table dialog, row 0 = place 1.
struct HiScoreTableTexts {
  QString title;
  std::array<QString, 5> places;
  std::array<QString, 5> scores;
  std::array<QString, 5> chains;
  int boldRow = -1;  // 0..4, or -1 for none
};

// A file chooser with one filter, e.g. "問題ファイル(*.shf)".
struct FileChoice {
  QString title;
  QString filter;
  QString folder;         // where it starts
  QString defaultSuffix;  // saving: added to a name typed without one
};

class Asker {
 public:
  virtual ~Asker() = default;
  // A question with the buttons Yes and No, captioned with kProgramTitle.
  virtual bool AskYesNo(const QString& text) = 0;
  // A notice with the button OK.
  virtual void Notify(const QString& text) = 0;
  // A question (question icon, Yes and No) under its own caption.
  virtual bool AskQuestion(const QString& caption, const QString& text) = 0;
  // A message with the button OK under its own caption.
  virtual void ShowMessage(const QString& caption, const QString& text, MessageIcon icon) = 0;
  // The name entry: the name as typed, empty when the player cancels.
  virtual QString AskPlayerName(const QString& message) = 0;
  // The high-score table, until the player closes it.
  virtual void ShowHiScoreTable(const HiScoreTableTexts& table) = 0;
  // A path, or empty when the player cancels. Saving asks before an
  // existing file is replaced.
  virtual QString ChooseOpenFile(const FileChoice& choice) = 0;
  virtual QString ChooseSaveFile(const FileChoice& choice) = 0;
};

// Modal message boxes and file choosers over a parent window; the records'
// own dialogs come from a subclass that knows them.
class MessageBoxAsker : public Asker {
 public:
  explicit MessageBoxAsker(QWidget* parent) : m_parent(parent) {}
  bool AskYesNo(const QString& text) override;
  void Notify(const QString& text) override;
  bool AskQuestion(const QString& caption, const QString& text) override;
  void ShowMessage(const QString& caption, const QString& text, MessageIcon icon) override;
  QString ChooseOpenFile(const FileChoice& choice) override;
  QString ChooseSaveFile(const FileChoice& choice) override;

 protected:
  QWidget* Parent() const { return m_parent; }

 private:
  QWidget* m_parent;
};

}  // namespace shelfy
