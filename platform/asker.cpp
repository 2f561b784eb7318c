/*
 * Shows the player's questions, notices and file choices as modal Qt dialogs over the parent
 * window. Each call blocks until its dialog closes. Both choosers answer a cancel with an empty
 * string, and saving adds a suffix and a replace question of its own when the dialog supplied no
 * suffix.
 */
#include "asker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace shelfy {

bool MessageBoxAsker::AskYesNo(const QString& text) { return AskQuestion(QString::fromUtf8(kProgramTitle), text); }

void MessageBoxAsker::Notify(const QString& text) {
  QMessageBox::information(m_parent, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok);
}

bool MessageBoxAsker::AskQuestion(const QString& caption, const QString& text) {
  // Yes is preselected, so Enter accepts; any result but Yes counts as no.
  const auto answer = QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  return answer == QMessageBox::Yes;
}

void MessageBoxAsker::ShowMessage(const QString& caption, const QString& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon, caption, text,
                  QMessageBox::Ok, m_parent);
  box.exec();
}

QString MessageBoxAsker::ChooseOpenFile(const FileChoice& choice) {
  QFileDialog dialog(m_parent, choice.title, choice.folder, choice.filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

QString MessageBoxAsker::ChooseSaveFile(const FileChoice& choice) {
  QFileDialog dialog(m_parent, choice.title, choice.folder, choice.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(choice.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  QString path = dialog.selectedFiles().constFirst();
  // A desktop's own chooser may ignore the suffix; then add it here and ask
  // about a file it would replace, as the chooser would have.
  if (!choice.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
    // With the default suffix shf, "puzzle" becomes "puzzle.shf", while "puzzle.txt" stays as
    // typed. The chooser could only check the name without the suffix, so the new path needs its
    // own test.
    path += QLatin1Char('.') + choice.defaultSuffix;
    if (QFileInfo::exists(path)) {
      const QString text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
      // No is preselected here, so a hasty Enter keeps the existing file.
      if (QMessageBox::warning(m_parent, choice.title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
          QMessageBox::Yes) {
        // Refusing looks like a cancel to the caller; the chooser is not opened again.
        return QString();
      }
    }
  }
  return path;
}

}  // namespace shelfy
