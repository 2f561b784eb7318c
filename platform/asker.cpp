#include "asker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QUrl>

#include "fitted_message_box.h"

namespace shelfy {

namespace {

// Where the last file was picked in this run, for every chooser of the
// program alike, as a desktop's own choosers do. Not stored: a folder of an
// earlier run may be on a disk that is gone by now.
QString& LastPickedFolder() {
  static QString folder;
  return folder;
}

QString PickedFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  const QString path = dialog.selectedFiles().constFirst();
  LastPickedFolder() = QFileInfo(path).absolutePath();
  return path;
}

}  // namespace

QString ChooserStartFolder(const QString& hint) {
  const QString& last = LastPickedFolder();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return hint.isEmpty() ? QDir::homePath() : hint;
}

void ForgetPickedFolder() { LastPickedFolder().clear(); }

bool MessageBoxAsker::AskYesNo(const QString& text) { return AskQuestion(QString::fromUtf8(kProgramTitle), text); }

void MessageBoxAsker::Notify(const QString& text) {
  FittedMessageBox box(QMessageBox::Information, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok, m_parent);
  box.exec();
}

bool MessageBoxAsker::AskQuestion(const QString& caption, const QString& text) {
  FittedMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void MessageBoxAsker::ShowMessage(const QString& caption, const QString& text, MessageIcon icon) {
  FittedMessageBox box(icon == MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::NoIcon, caption, text,
                       QMessageBox::Ok, m_parent);
  box.exec();
}

QString MessageBoxAsker::ChooseOpenFile(const FileChoice& choice) {
  QFileDialog dialog(m_parent, choice.title, ChooserStartFolder(choice.folder), choice.filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  QList<QUrl> places = dialog.sidebarUrls();
  // Under a hidden folder (~/.local) a place shows greyed out, as if gone,
  // until the chooser's model has looked it up.
  auto* model = dialog.findChild<QFileSystemModel*>();
  for (const QString& folder : choice.places) {
    if (model) model->index(folder);
    const QUrl url = QUrl::fromLocalFile(folder);
    if (!places.contains(url)) places.append(url);
  }
  dialog.setSidebarUrls(places);
  return PickedFile(dialog);
}

QString MessageBoxAsker::ChooseSaveFile(const FileChoice& choice) {
  // The chooser's own replace question is a message box of Qt's, cut by its
  // title bar; this asks instead, for the name with its suffix as well. No
  // goes back to the chooser, as the chooser's own question does.
  while (true) {
    QFileDialog dialog(m_parent, choice.title, ChooserStartFolder(choice.folder), choice.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QString path = PickedFile(dialog);
    if (path.isEmpty()) return path;
    // A desktop's own chooser may ignore the suffix; then add it here.
    if (!choice.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
      path += QLatin1Char('.') + choice.defaultSuffix;
    }
    if (!QFileInfo::exists(path)) return path;
    const QString text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName());
    FittedMessageBox box(QMessageBox::Warning, choice.title, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes) return path;
  }
}

}  // namespace shelfy
