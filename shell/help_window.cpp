#include "help_window.h"
#include "ui_text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace shelfy {

namespace {

// An opener still running this long has handed the page to a browser that
// stays attached to it; how that browser ends later says nothing about the page.
constexpr int kHandedOverMs = 10000;


// Qt's rich text knows no figures nor navigation blocks: it would run a
// picture into the paragraph before it. As blocks of their own they read as
// in a browser.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
  QVariant loadResource(int type, const QUrl& name) override {
    QVariant loaded = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource || !loaded.isValid()) return loaded;
    QString html = loaded.typeId() == QMetaType::QByteArray ? QString::fromUtf8(loaded.toByteArray()) : loaded.toString();
    html.replace(QStringLiteral("<figure"), QStringLiteral("<div"));
    html.replace(QStringLiteral("</figure>"), QStringLiteral("</div>"));
    html.replace(QStringLiteral("<figcaption"), QStringLiteral("<p"));
    html.replace(QStringLiteral("</figcaption>"), QStringLiteral("</p>"));
    html.replace(QStringLiteral("<nav"), QStringLiteral("<div"));
    html.replace(QStringLiteral("</nav>"), QStringLiteral("</div>"));
    return html;
  }
};

QPushButton* Button(const char* text, QWidget* parent) {
  auto* button = new QPushButton(Tr(text), parent);
  button->setAccessibleName(Tr(text));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_browser(new HelpBrowser(this)), m_back(Button(texts::kHelpBack, this)),
      m_forward(Button(texts::kHelpForward, this)) {
  setWindowTitle(Tr(texts::kHelpWindowTitle));
  setAccessibleName(Tr(texts::kHelpWindowTitle));
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_browser->setAccessibleName(Tr(texts::kHelpText));
  // Addresses outside the help go to the desktop; its own pages stay here.
  m_browser->setOpenExternalLinks(true);

  QPushButton* contents = Button(texts::kHelpContents, this);
  QPushButton* close = Button(texts::kHelpClose, this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(m_back);
  buttons->addWidget(m_forward);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser);

  m_back->setEnabled(false);
  m_forward->setEnabled(false);
  connect(contents, &QPushButton::clicked, m_browser, &QTextBrowser::home);
  connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // The pictures are 480 pixels wide; the text beside them reads best a little wider.
  resize(640, 600);
}

bool HelpWindow::ShowPage(const QString& file) {
  const QFileInfo info(file);
  if (!info.isFile() || !info.isReadable()) return false;
  m_browser->setSearchPaths({info.absolutePath()});
  m_browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  m_browser->clearHistory();
  return !m_browser->document()->isEmpty();
}

HelpLauncher::HelpLauncher(QWidget* owner, std::function<void()> failed)
    : QObject(owner), m_owner(owner), m_failed(std::move(failed)) {}

void HelpLauncher::Open(const QString& indexFile) {
  const QUrl url = QUrl::fromLocalFile(indexFile);
  if (m_opener) {
    if (!m_opener(url)) ShowOwnWindow(indexFile);
    return;
  }
  const QString program = QStandardPaths::findExecutable(m_program);
  if (program.isEmpty()) {
    ShowOwnWindow(indexFile);
    return;
  }
  auto* process = new QProcess(this);
  process->setProgram(program);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto* handedOver = new QTimer(process);
  handedOver->setSingleShot(true);
  handedOver->setInterval(kHandedOverMs);
  connect(process, &QProcess::errorOccurred, this, [this, process, indexFile](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    ShowOwnWindow(indexFile);
  });
  connect(process, &QProcess::finished, this, [this, process, handedOver, indexFile](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (!handedOver->isActive()) return;
    // xdg-open ends in failure where no program takes the page (no browser
    // on a minimal desktop), or where the one it chose could not open it.
    if (status != QProcess::NormalExit || code != 0) ShowOwnWindow(indexFile);
  });
  connect(process, &QProcess::started, handedOver, qOverload<>(&QTimer::start));
  process->start();
}

void HelpLauncher::ShowOwnWindow(const QString& file) {
  if (m_window == nullptr) m_window = new HelpWindow(m_owner);
  if (!m_window->ShowPage(file)) {
    m_window->hide();
    m_failed();
    return;
  }
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

}  // namespace shelfy
