// The committed resources are exactly what the generator writes, so that
// tools/assetgen stays their source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "resource_files.h"

using namespace shelfy_test;

namespace {

const char* const kGenerated[] = {"character.bmp", "books.bmp",     "wallpaper.bmp", "toolbar.bmp",
                                  "menuicons.bmp", "shelfy-16.png", "shelfy-32.png", "shelfy-48.png",
                                  "shelfy-64.png", "shelfy-128.png", "shelfy-256.png", "shelfy.mid",
                                  "ton.wav",       "fanfare.wav"};

// Gives the exit code of the generator, or -1 if it did not start, crashed or ran into the time
// limit of five minutes. A result of 0 therefore means a normal, successful end.
int RunAssetgen(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets Qt draw without a display; the rest of the environment is passed
  // on unchanged.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SHELFY_ASSETGEN), args);
  if (!p.waitForFinished(300000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(Regeneration, WritesEveryCommittedFileByteForByte) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The folder is new and empty, so whatever it holds afterwards comes from this run.
  ASSERT_EQ(RunAssetgen({dir.path()}), 0);
  for (const char* name : kGenerated) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name << " was not generated";
    const QByteArray fresh = f.readAll();
    const QByteArray committed = ReadResource(name);
    ASSERT_FALSE(committed.isEmpty()) << name << " is not in resources/";
    // Comparing inside EXPECT_TRUE keeps gtest from printing the bytes of both files when they
    // differ.
    EXPECT_TRUE(fresh == committed) << name << " differs from the generator's output; run the regenerate-resources target";
  }
  // and nothing else: a stale file would not be caught otherwise
  const QStringList written = QDir(dir.path()).entryList(QDir::Files);
  // Each listed name was opened above, so an equal count leaves no room for an extra file.
  EXPECT_EQ(written.size(), qsizetype(std::size(kGenerated)));
}

TEST(Regeneration, ContactSheetIsAPicture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sheet = dir.filePath("sheet.png");
  ASSERT_EQ(RunAssetgen({"--contact-sheet", sheet}), 0);
  QImage img(sheet);
  // A sheet that is missing or unreadable loads as a null image of width 0 and fails here.
  EXPECT_GT(img.width(), 900);
  EXPECT_GT(img.height(), 900);
}

TEST(Regeneration, RefusesAFolderItCannotWrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_NE(RunAssetgen({dir.filePath("no/such/folder")}), 0);
  EXPECT_NE(RunAssetgen({}), 0);
}

}  // namespace
