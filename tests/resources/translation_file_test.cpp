// The English translation file against the texts in the sources: every text
// the translation tools find there has a finished English text, which keeps
// what the program fills in and marks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>

#include "support/core_app.h"

namespace shelfy {
namespace {

// One translation entry as ReadTs takes it over. A type attribute missing from the element reads
// as empty, and that is what marks an entry as finished.
struct Message {
  QString translation;
  QString type;  // "unfinished", "obsolete", "vanished" or empty
};
// Context and source text to the message.
using Messages = std::map<std::pair<QString, QString>, Message>;

// Goes through the XML once, keeping the last name and source read, and stores an entry when the
// translation element arrives. So name and source have to come before the translation. A pair that
// occurs twice keeps its later entry. A path that cannot be opened gives an empty map, not a
// failure.
Messages ReadTs(const QString& path) {
  Messages messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  QString source;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      Message m;
      // The attributes go first: readElementText moves the reader to the end tag, where they are
      // gone.
      m.type = xml.attributes().value(QStringLiteral("type")).toString();
      m.translation = xml.readElementText();
      messages[{context, source}] = m;
    }
  }
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A reader error also
  // ends the loop, so the map then holds what came before it.
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

// Kana, kanji and the full-width forms.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // The first range takes in the ideographic punctuation as well, so a Japanese full stop
    // (U+3002) left in an English text counts.
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

// Sorted, so a translation may change the order: "%2 of %1" and "%1: %2" both give %1, %2. Repeats
// stay in the list, so a placeholder used twice must be used twice in both languages.
QStringList Placeholders(const QString& text) {
  QStringList found;
  static const QRegularExpression pattern(QStringLiteral("%\\d"));
  for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) found << m.captured();
  found.sort();
  return found;
}

// A doubled ampersand shows as a plain one and marks no key, so the pairs go first: "A && &B"
// counts 1, not 3.
int Mnemonics(QString text) {
  text.replace(QStringLiteral("&&"), QString());
  return static_cast<int>(text.count(u'&'));
}

// The texts that name a language in its own script on purpose.
bool NamesALanguage(const QString& source) { return source.contains(QStringLiteral("言語")) || source.startsWith(QStringLiteral("日本語")); }

const QString kTsFile = QStringLiteral(SHELFY_TS_FILE);

TEST(TranslationFile, EveryTextTheSourcesMarkHasAFinishedTranslation) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fresh = dir.filePath(QStringLiteral("fresh_en.ts"));
  QProcess lupdate;
  // The source folders are passed below as relative names, which lupdate resolves from here.
  lupdate.setWorkingDirectory(QStringLiteral(SHELFY_SOURCE_DIR));
  QStringList arguments = QStringLiteral(SHELFY_LUPDATE_OPTIONS).split(u'|');
  arguments << QStringLiteral("engine") << QStringLiteral("presentation") << QStringLiteral("platform")
            << QStringLiteral("records") << QStringLiteral("shell") << QStringLiteral("-ts") << fresh;
  lupdate.start(QStringLiteral(SHELFY_LUPDATE), arguments);
  // False after two minutes, and also when the tool could not be started.
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const Messages found = ReadTs(fresh);
  const Messages kept = ReadTs(kTsFile);
  // The marks work: the scan finds texts from every layer that has some.
  ASSERT_GT(found.size(), 100u);
  for (const char* someText : {"高さの差が２以下のとき移動できます。", "目標", "キャンセル", "新規ゲーム(&N)"}) {
    EXPECT_TRUE(found.count({QStringLiteral("Shelfy"), QString::fromUtf8(someText)})) << someText;
  }
  for (const auto& [key, message] : found) {
    const auto it = kept.find(key);
    ASSERT_NE(it, kept.end()) << "not in the translation file: " << key.second.toStdString()
                              << " (build the target update_translations)";
  }
  // The other direction: an entry whose text has left the sources fails too, so both sets of keys
  // must be equal.
  for (const auto& [key, message] : kept) {
    EXPECT_TRUE(found.count(key)) << "no longer in the sources: " << key.second.toStdString();
  }
}

TEST(TranslationFile, EveryTranslationIsFinishedEnglishThatKeepsWhatTheProgramFillsIn) {
  const Messages kept = ReadTs(kTsFile);
  // Without this an unreadable path would give an empty map and the loop would pass with nothing
  // checked.
  ASSERT_FALSE(kept.empty()) << kTsFile.toStdString();
  for (const auto& [key, message] : kept) {
    const QString& source = key.second;
    const std::string what = source.toStdString() + " -> " + message.translation.toStdString();
    EXPECT_TRUE(message.type.isEmpty()) << message.type.toStdString() << ": " << what;
    EXPECT_FALSE(message.translation.trimmed().isEmpty()) << what;
    EXPECT_TRUE(NamesALanguage(source) || !HasJapanese(message.translation)) << what;
    EXPECT_EQ(Placeholders(message.translation), Placeholders(source)) << what;
    EXPECT_EQ(Mnemonics(message.translation), Mnemonics(source)) << what;
    // A menu item that opens a window says so in both languages.
    EXPECT_EQ(message.translation.endsWith(QStringLiteral("...")), source.endsWith(QStringLiteral("..."))) << what;
  }
}

TEST(TranslationFile, TheBuiltProgramCarriesEveryTranslation) {
  test::Core();
  QTranslator translator;
  ASSERT_TRUE(translator.load(QStringLiteral(":/translations/shelfy_en.qm")));
  for (const auto& [key, message] : ReadTs(kTsFile)) {
    // A text missing from the compiled translations comes back as a null string, which differs
    // from the translation kept for it.
    EXPECT_EQ(translator.translate(key.first.toUtf8().constData(), key.second.toUtf8().constData()), message.translation)
        << key.second.toStdString();
  }
}

}  // namespace
}  // namespace shelfy
