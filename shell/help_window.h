// Help: the desktop's browser where one takes the page, a window of the
// game's own where none does.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;
class QTextBrowser;

namespace shelfy {

namespace texts {
inline constexpr const char* kHelpWindowTitle = QT_TRANSLATE_NOOP("Shelfy", "Shelfy for Windowsのヘルプ");
inline constexpr const char* kHelpText = QT_TRANSLATE_NOOP("Shelfy", "ヘルプの本文");
inline constexpr const char* kHelpContents = QT_TRANSLATE_NOOP("Shelfy", "目次");
inline constexpr const char* kHelpBack = QT_TRANSLATE_NOOP("Shelfy", "戻る");
inline constexpr const char* kHelpForward = QT_TRANSLATE_NOOP("Shelfy", "進む");
inline constexpr const char* kHelpClose = QT_TRANSLATE_NOOP("Shelfy", "閉じる");
}  // namespace texts

// Our HTML help and its pictures, read from the help folder.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent);
  // Shows |file| as the first page; false when it cannot be read.
  bool ShowPage(const QString& file);
  QTextBrowser* Browser() const { return m_browser; }

 private:
  QTextBrowser* m_browser;
  QPushButton* m_back;
  QPushButton* m_forward;
};

// Hands the help page to the desktop's opener program and watches it to its
// end, so the game never waits on it: a program that is missing, cannot be
// started or ends in failure leaves the page to the game's own window, and
// only where that cannot show it either is |failed| called.
class HelpLauncher : public QObject {
  Q_OBJECT

 public:
  HelpLauncher(QWidget* owner, std::function<void()> failed);

  // The page: the desktop's browser or our window.
  void Open(const QString& indexFile);
  // An opener that answers at once (true: the page is shown) in place of the
  // program; null restores the program.
  using Opener = std::function<bool(const QUrl&)>;
  void SetOpener(Opener opener) { m_opener = std::move(opener); }
  // The program looked up on PATH; xdg-open unless told otherwise.
  void SetProgram(const QString& name) { m_program = name; }

 private:
  void ShowOwnWindow(const QString& file);

  QWidget* m_owner;
  std::function<void()> m_failed;
  Opener m_opener;
  QString m_program = QStringLiteral("xdg-open");
  HelpWindow* m_window = nullptr;
};

}  // namespace shelfy
