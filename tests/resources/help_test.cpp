// The help as a browser opens it: every link and picture resolves inside the
// help folder, nothing comes from outside, and the build tree holds a copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

#include <string>
#include <vector>

namespace {

// Treats each help page as plain text and searches it with regular expressions, so no browser
// engine takes part. HelpTest runs its cases once per Page row: SetUp loads the page and gathers
// its ids, and the cases compare the text with what the row expects. The two tests after it take
// no row; one sets the pictures of both pages side by side, the other compares the source folder
// with the build folder byte for byte. Both folder paths come in as macros.
QString SourceHelp() { return QStringLiteral(SHELFY_HELP_SOURCE); }
QString BuiltHelp() { return QStringLiteral(SHELFY_HELP_BUILT); }

// An unreadable file and an empty one both give an empty string, so a caller has to check for that
// before it tests that some text is absent.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the first group of each match in text order and keeps duplicates, so the pattern needs
// one capturing group.
QStringList Captures(const QString& text, const QString& pattern) {
  QStringList found;
  QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
  while (it.hasNext()) found << it.next().captured(1);
  return found;
}

// A help page, its language, and the names it gives the menus and commands.
struct Page {
  const char* file;
  const char* language;
  const char* someHeading;
  // Looked up as exact substrings, so each entry has to be spelled as in the page source,
  // including brackets and trailing dots.
  std::vector<const char*> commands;
  std::vector<const char*> menus;
};

const Page kJapanese = {
    "index.html", "ja", "本の動かし方",
    {"新規ゲーム(N)", "問題ファイルを開く(O)", "問題ファイルを閉じる(C)", "問題ファイル保存(S)",
     "名前をつけて問題ファイル保存(A)", "ハイスコア(H)", "ハイスコアの消去(L)", "問題の編集(E)",
     "デザインを変更する(I)", "デザインをデフォルトに戻す(D)", "Shelfyの終了(X)", "元に戻す(U)",
     "石柱に変更(E)", "本に変更(B)", "ツールバー(T)", "ステータスバー(S)", "目標の表示・非表示(G)",
     "石柱の一時非表示(E)", "視点の変更(V)", "ヒント(H)", "ＢＧＭを鳴らす(B)", "効果音を鳴らす(S)",
     "初心者モード(I)", "通常モード(N)", "言語 / Language(L)", "Shelfy for Windowsのヘルプ(H)",
     "LumenfoldのWebページ(I)", "バージョン情報(A)", "問題コードから開始(P)", "問題コードをコピー(C)",
     "表示サイズ 1倍(1)", "表示サイズ 2倍(2)", "表示サイズ 3倍(3)", "表示サイズ 4倍(4)"},
    {"ゲーム(G)", "編集(E)", "表示(V)", "オプション(O)", "ヘルプ(H)"}};

const Page kEnglish = {
    "index.en.html", "en", "Moving books",
    {"New Game", "Open Problem File...", "Close Problem File", "Save Problem File...", "Save Problem File As...",
     "High Scores", "Clear High Scores", "Edit Problem", "Change Design...", "Reset Design", "Exit Shelfy", "Undo",
     "Change to Pillar", "Change to Books", "Toolbar", "Status Bar", "Show/Hide Goal", "Hide Pillars for Now",
     "Change Viewpoint", "Hint", "Play Background Music", "Play Sound Effects", "Beginner Mode", "Normal Mode",
     "言語 / Language", "Shelfy for Windows Help...", "Lumenfold on the Internet...", "About Shelfy...",
     "Start from Problem Code...", "Copy Problem Code", "Board Size 1x", "Board Size 2x", "Board Size 3x",
     "Board Size 4x"},
    {"Game", "Edit", "View", "Options", "Help"}};

// GoogleTest finds this through the namespace of Page and uses it to print the parameter when a
// case fails.
void PrintTo(const Page& page, std::ostream* out) { *out << page.file; }

class HelpTest : public ::testing::TestWithParam<Page> {
 protected:
  void SetUp() override {
    m_html = ReadText(SourceHelp() + QLatin1Char('/') + QString::fromUtf8(GetParam().file));
    // A fatal failure in SetUp keeps the test body from running on an empty page.
    ASSERT_FALSE(m_html.isEmpty());
    // The leading whitespace keeps attributes such as data-id from counting as anchors.
    const QStringList ids = Captures(m_html, QStringLiteral("\\sid=\"([^\"]+)\""));
    m_ids = QSet<QString>(ids.begin(), ids.end());
  }
  QString m_html;
  QSet<QString> m_ids;
};

TEST_P(HelpTest, IsUtf8HtmlInItsLanguage) {
  EXPECT_TRUE(m_html.startsWith(QStringLiteral("<!DOCTYPE html>")));
  EXPECT_TRUE(m_html.contains(QStringLiteral("<html lang=\"%1\">").arg(QString::fromUtf8(GetParam().language))));
  EXPECT_TRUE(m_html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
  EXPECT_TRUE(m_html.contains(QString::fromUtf8(GetParam().someHeading)));
}

TEST_P(HelpTest, EveryLinkAndPictureResolvesInsideTheHelp) {
  // The value may be empty here, so that href="" is captured and then rejected below instead of
  // being passed over.
  const QStringList references = Captures(m_html, QStringLiteral("\\s(?:href|src)=\"([^\"]*)\""));
  // Without a lower limit, a page in which the pattern finds nothing would pass the loop
  // unchecked.
  ASSERT_GE(references.size(), 20);
  int pictures = 0;
  for (const QString& reference : references) {
    SCOPED_TRACE(reference.toStdString());
    ASSERT_FALSE(reference.isEmpty());
    // Nothing from the network or outside the folder.
    EXPECT_FALSE(reference.contains(QLatin1Char(':')));
    // This also catches links that begin with two slashes and name a host without a scheme.
    EXPECT_FALSE(reference.startsWith(QLatin1Char('/')));
    EXPECT_FALSE(reference.contains(QStringLiteral("..")));
    // "index.html#undo" splits into "index.html" and "undo"; "#undo" leaves the file empty, which
    // means this page.
    const QString file = reference.section(QLatin1Char('#'), 0, 0);
    const QString anchor = reference.section(QLatin1Char('#'), 1);
    // m_ids knows just the page under test, so for an anchor in another page the file alone is
    // checked.
    if (!anchor.isEmpty() && (file.isEmpty() || file == QString::fromUtf8(GetParam().file))) {
      EXPECT_TRUE(m_ids.contains(anchor));
    }
    // With an empty name the path below would be the help folder itself, and isFile would fail.
    if (file.isEmpty()) continue;
    EXPECT_TRUE(QFileInfo(SourceHelp() + QLatin1Char('/') + file).isFile());
    if (file.endsWith(QStringLiteral(".png"))) {
      QImageReader reader(SourceHelp() + QLatin1Char('/') + file);
      EXPECT_TRUE(reader.canRead());
      EXPECT_GE(reader.size().width(), 480);
      ++pictures;
    }
  }
  EXPECT_GE(pictures, 6);
  // Every picture has a text for those who cannot see it.
  EXPECT_EQ(Captures(m_html, QStringLiteral("(<img\\s)")).size(), Captures(m_html, QStringLiteral("<img\\s[^>]*(alt=\"[^\"]+\")")).size());
}

TEST_P(HelpTest, StyleSheetLoadsNothingFromOutside) {
  const QString css = ReadText(SourceHelp() + QStringLiteral("/style.css"));
  // ReadText gives an empty string for a missing style sheet, and the two checks for absent text
  // would then pass.
  ASSERT_FALSE(css.isEmpty());
  EXPECT_FALSE(css.contains(QStringLiteral("url(")));
  EXPECT_FALSE(css.contains(QStringLiteral("@import")));
}

TEST_P(HelpTest, EveryMenuCommandIsDescribed) {
  for (const char* command : GetParam().commands) {
    EXPECT_TRUE(m_html.contains(QString::fromUtf8(command))) << command;
  }
  for (const char* menu : GetParam().menus) {
    // The heading must hold the menu name and nothing else, as in <h3>Game</h3>, with no
    // attributes on the tag.
    EXPECT_TRUE(m_html.contains(QStringLiteral("<h3>") + QString::fromUtf8(menu) + QStringLiteral("</h3>"))) << menu;
  }
}

// Each page shows pictures of the interface in its own language, all of them.
TEST(HelpPictures, TheEnglishPageHasEveryPictureTheJapaneseOneHas) {
  const QStringList japanese = Captures(ReadText(SourceHelp() + QStringLiteral("/index.html")), QStringLiteral("src=\"images/([^\"]+)\""));
  const QStringList english = Captures(ReadText(SourceHelp() + QStringLiteral("/index.en.html")), QStringLiteral("src=\"images/en/([^\"]+)\""));
  ASSERT_GE(japanese.size(), 6);
  // Comparing the lists demands the same names in the same order, with repeats. An English picture
  // taken from images/ instead of images/en/ is not captured and so shows up as a difference.
  EXPECT_EQ(english, japanese);
}

TEST(HelpFiles, BuildTreeHoldsTheSameHelpBesideTheExecutables) {
  int files = 0;
  QStringList relatives{QStringLiteral("index.html"), QStringLiteral("index.en.html"), QStringLiteral("style.css")};
  for (const char* folder : {"images", "images/en"}) {
    // entryList does not descend into subfolders, which is why images/en is listed as a folder of
    // its own.
    for (const QString& name : QDir(SourceHelp() + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files)) {
      relatives << QLatin1String(folder) + QLatin1Char('/') + name;
    }
  }
  for (const QString& relative : relatives) {
    QFile a(SourceHelp() + QLatin1Char('/') + relative), b(BuiltHelp() + QLatin1Char('/') + relative);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << relative.toStdString();
    EXPECT_EQ(a.readAll(), b.readAll()) << relative.toStdString();
    ++files;
  }
  // A missing picture folder lists as empty. With three files named above, at least 17 pictures
  // must have been compared.
  EXPECT_GE(files, 20);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpTest, ::testing::Values(kJapanese, kEnglish),
                         [](const ::testing::TestParamInfo<Page>& page) { return std::string(page.param.language); });

}  // namespace
