// The about box "バージョン情報": program icon, name and version, the maker's
// notice and OK, laid out in dialog units of its 9-point font.
#pragma once

#include <QDialog>

namespace shelfy {

inline constexpr const char* kAboutTitle = QT_TRANSLATE_NOOP("Shelfy", "バージョン情報");
inline constexpr const char* kAboutVersionLine = "Shelfy for Windows Version 2.5";
inline constexpr const char* kAboutNotice = "Copyright (C) 2026 Lumenfold";

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  // Dialog units to pixels in this dialog's font.
  QRect FromDialogUnits(int x, int y, int w, int h) const;

 private:
  int m_baseX = 0;
  int m_baseY = 0;
};

}  // namespace shelfy
