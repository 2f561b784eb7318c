#include "asker.h"

#include <QMessageBox>

namespace shelfy {

bool MessageBoxAsker::AskYesNo(const QString& text) {
  const auto answer = QMessageBox::question(m_parent, QString::fromUtf8(kProgramTitle), text,
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  return answer == QMessageBox::Yes;
}

void MessageBoxAsker::Notify(const QString& text) {
  QMessageBox::information(m_parent, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok);
}

}  // namespace shelfy
