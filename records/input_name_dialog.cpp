#include "input_name_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "cp932.h"
#include "dialog_layout.h"
#include "window_decoration.h"
#include "ui_text.h"

namespace shelfy {

namespace {

constexpr int kWidth = 185;
constexpr int kHeight = 120;

// Refuses what code page 932 cannot hold and anything beyond ten bytes, so
// that what the player types is what the file keeps.
class Cp932NameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const std::optional<std::string> bytes = EncodeCp932(input.toStdString());
    if (!bytes || bytes->size() > static_cast<std::size_t>(kNameEntryBytes)) return Invalid;
    // Some characters share a code (the wave dash and the full-width tilde,
    // the yen sign and the backslash): the box shows the one the file gives back.
    input = QString::fromStdString(DecodeCp932(*bytes));
    return Acceptable;
  }
};

bool IsNameSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x3000);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, const QString& id) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(id);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setGeometry(geometry);
  label->setAccessibleName(text);
  return label;
}

}  // namespace

QString TrimNameSpace(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsNameSpace(text.at(begin))) ++begin;
  while (end > begin && IsNameSpace(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

CInputName::CInputName(const QString& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  OfferOnlyMoving(this);
  const QFont face = DialogFace();
  setFont(face);
  const DialogUnits du(face);
  setFixedSize(du.ToPixels(0, 0, kWidth, kHeight).size());
  const QString title = Tr(QT_TRANSLATE_NOOP("Shelfy", "おめでとうございます！"));
  setWindowTitle(title);
  setAccessibleName(title);

  m_message = MakeLabel(this, message, du.ToPixels(7, 7, 171, 15), QStringLiteral("control1000"));
  const QString prompt = Tr(QT_TRANSLATE_NOOP("Shelfy", "下の入力欄にお名前を入力してください。"));
  MakeLabel(this, prompt, du.ToPixels(7, 23, 171, 15), QStringLiteral("control1001"));
  MakeLabel(this, Tr(QT_TRANSLATE_NOOP("Shelfy", "（半角10文字まで）")), du.ToPixels(7, 40, 171, 15), QStringLiteral("control1002"));

  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("control1011"));
  m_edit->setGeometry(du.ToPixels(7, 72, 171, 16));
  // The limit is in bytes, so the validator holds it: a paste that does not
  // fit is refused whole rather than cut at some character.
  m_edit->setValidator(new Cp932NameValidator(m_edit));
  m_edit->setAccessibleName(prompt);

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("control1013"));
  m_ok->setGeometry(du.ToPixels(7, 99, 50, 14));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CInputName::OnOk);

  m_cancel = new QPushButton(Tr(QT_TRANSLATE_NOOP("Shelfy", "キャンセル")), this);
  m_cancel->setObjectName(QStringLiteral("control1014"));
  m_cancel->setGeometry(du.ToPixels(128, 99, 50, 14));
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &CInputName::reject);

  setTabOrder(m_edit, m_ok);
  setTabOrder(m_ok, m_cancel);
  m_edit->setFocus();
}

void CInputName::OnOk() {
  if (TrimNameSpace(m_edit->text()).isEmpty()) {
    m_edit->clear();
    m_edit->setFocus();
    return;
  }
  m_name = m_edit->text();
  done(QDialog::Accepted);
}

void CInputName::reject() {
  m_name.clear();
  m_edit->clear();
  QDialog::reject();
}

}  // namespace shelfy
