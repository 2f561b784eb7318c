/*
 * Runs the records' modal dialogs over the parent window and turns the way each one closes into a
 * plain return value. Cancelling gives an empty string, which a caller cannot tell from an
 * accepted empty entry.
 */
#include "records_asker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>

#include "problem_code.h"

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

QString DialogAsker::AskProblemCode() {
  // A code on the clipboard is most likely the one to play.
  const QString clip = QGuiApplication::clipboard()->text().trimmed();
  // Only a prefill: the player can still change it, and the text returned is trimmed but not
  // checked here. A clip of 100 or more UTF-16 units leaves the field empty.
  const QString offered = LooksLikeProblemCode(clip.toStdString()) && clip.size() < 100 ? clip : QString();
  // Closed or cancelled, as the about box is; neither minimised nor maximised.
  QInputDialog dialog(m_parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::CustomizeWindowHint);
  dialog.setWindowTitle(QStringLiteral("問題コードから開始"));
  dialog.setLabelText(QStringLiteral("問題コードを入力してください（例：SHELFY1-…）"));
  dialog.setTextValue(offered);
  dialog.setOkButtonText(QStringLiteral("開始"));
  dialog.setCancelButtonText(QStringLiteral("キャンセル"));
  dialog.setAccessibleName(QStringLiteral("問題コードから開始"));
  // Widens to at least 420 pixels; the 0 leaves the hinted height as it is.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(420, 0)));
  return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

}  // namespace shelfy
