#include "records_asker.h"

#include "hi_score_dialog.h"
#include "input_name_dialog.h"

namespace shelfy {

QString DialogAsker::AskPlayerName(const QString& message) {
  CInputName dialog(message, m_parent);
  return dialog.exec() == QDialog::Accepted ? dialog.Name() : QString();
}

void DialogAsker::ShowHiScoreTable(const HiScoreTableTexts& table) {
  CHiScore dialog(table, m_parent);
  dialog.exec();
}

}  // namespace shelfy
