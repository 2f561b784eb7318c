// Questions, notices and file choosers go through this, so tests can script
// the answers while the program shows real dialogs. A layer with dialogs of
// its own extends it with them.
#pragma once

#include <QString>
#include <QStringList>

#include "identity.h"

class QWidget;

namespace shelfy {

enum class MessageIcon { kNone, kInformation };

// A file chooser with one filter, e.g. "問題ファイル(*.shf)".
struct FileChoice {
  QString title;
  QString filter;
  QString folder;         // where it starts until a file has been picked; empty: home
  QString defaultSuffix;  // saving: added to a name typed without one
  QStringList places{};   // folders offered beside the chooser's own places
};

// Where a chooser starts: the folder of the file last picked in this run,
// while that folder exists, else the hint (the home folder if none).
QString ChooserStartFolder(const QString& hint);
// Tests start each case afresh.
void ForgetPickedFolder();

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
  // A path, or empty when the player cancels. Saving asks before an
  // existing file is replaced.
  virtual QString ChooseOpenFile(const FileChoice& choice) = 0;
  virtual QString ChooseSaveFile(const FileChoice& choice) = 0;
};

// Modal message boxes and file choosers over a parent window.
class MessageBoxAsker : public Asker {
 public:
  explicit MessageBoxAsker(QWidget* parent) : m_parent(parent) {}
  bool AskYesNo(const QString& text) override;
  void Notify(const QString& text) override;
  bool AskQuestion(const QString& caption, const QString& text) override;
  void ShowMessage(const QString& caption, const QString& text, MessageIcon icon) override;
  QString ChooseOpenFile(const FileChoice& choice) override;
  QString ChooseSaveFile(const FileChoice& choice) override;

 private:
  QWidget* m_parent;
};

}  // namespace shelfy
