// The name entry offered with a new record.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shelfy {

// At most this many bytes of code page 932: what the problem file keeps.
inline constexpr int kNameEntryBytes = 10;

class CInputName : public QDialog {
  Q_OBJECT

 public:
  explicit CInputName(const QString& message, QWidget* parent = nullptr);

  // The name as typed when accepted; empty after Cancel or Escape.
  const QString& Name() const { return m_name; }

  QLabel* MessageLabel() const { return m_message; }
  QLineEdit* NameEdit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

  // Only the OK button accepts.
  void accept() override {}
  void reject() override;

 private:
  void OnOk();

  QString m_name;
  QLabel* m_message = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// Space, tab, line breaks and the full-width space at both ends.
QString TrimNameSpace(const QString& text);

}  // namespace shelfy
