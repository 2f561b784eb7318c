// The shipped program's asker: message boxes and file choosers, and the
// records' own two dialogs.
#pragma once

#include "asker.h"

namespace shelfy {

class DialogAsker : public MessageBoxAsker {
 public:
  using MessageBoxAsker::MessageBoxAsker;
  QString AskPlayerName(const QString& message) override;
  void ShowHiScoreTable(const HiScoreTableTexts& table) override;
};

}  // namespace shelfy
