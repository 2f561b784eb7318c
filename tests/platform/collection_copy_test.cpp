// The player's copy of the installed collection: made once, brought up to
// date only where the player changed nothing, never overwriting their changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "collection_copy.h"
#include "data_folder.h"

namespace shelfy {
namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes, bool readOnly = false) {
  QFile f(path);
  if (QFile::exists(path)) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
  f.close();
  if (readOnly) {
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  }
}

class CollectionCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_from = m_dir.filePath("installed");
    m_to = m_dir.filePath("player/shelfy/問題集");
    ASSERT_TRUE(QDir().mkpath(m_from));
    for (const char* name : {"a.shf", "b.shf", "c.shf", "d.shf"}) Write(From(name), QByteArray("old ") + name, true);
    // Not a problem: never copied.
    Write(From("collection.txt"), "index", true);
  }
  void TearDown() override {
    // The read-only sources go with the temporary folder.
    for (const QString& name : QDir(m_from).entryList(QDir::Files)) {
      QFile(m_from + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  QString From(const char* name) const { return m_from + "/" + name; }
  QString To(const char* name) const { return m_to + "/" + name; }

  QTemporaryDir m_dir;
  QString m_from;
  QString m_to;
};

TEST_F(CollectionCopyTest, TheFirstCopyHoldsEveryProblemWritableByThePlayer) {
  const CollectionCopy first = CopyCollection(m_from, m_to);
  EXPECT_EQ(first.copied, 4);
  EXPECT_FALSE(first.failed);
  for (const char* name : {"a.shf", "b.shf", "c.shf", "d.shf"}) {
    EXPECT_EQ(Read(To(name)), QByteArray("old ") + name);
    EXPECT_TRUE(QFile(To(name)).permissions() & QFile::WriteOwner) << name << ": its records could not be written";
  }
  EXPECT_FALSE(QFile::exists(To("collection.txt")));
  // Again: nothing to do.
  const CollectionCopy again = CopyCollection(m_from, m_to);
  EXPECT_EQ(again.copied + again.updated, 0);
  EXPECT_EQ(again.kept, 4);
}

TEST_F(CollectionCopyTest, ANewerInstallReplacesOnlyWhatThePlayerLeftAlone) {
  ASSERT_EQ(CopyCollection(m_from, m_to).copied, 4);
  Write(To("a.shf"), "a with the player's record");  // played
  ASSERT_TRUE(QFile::remove(To("b.shf")));             // deleted
  // c.shf untouched; d.shf untouched and the same in the new install.
  for (const char* name : {"a.shf", "b.shf", "c.shf"}) Write(From(name), QByteArray("new ") + name, true);
  Write(From("e.shf"), "new e.shf", true);
  // The player's own file under a name the install later takes.
  Write(To("f.shf"), "the player's f");
  Write(From("f.shf"), "new f.shf", true);

  const CollectionCopy update = CopyCollection(m_from, m_to);
  EXPECT_EQ(Read(To("a.shf")), "a with the player's record");
  EXPECT_FALSE(QFile::exists(To("b.shf"))) << "a file the player deleted came back";
  EXPECT_EQ(Read(To("c.shf")), "new c.shf");
  EXPECT_EQ(Read(To("d.shf")), "old d.shf");
  EXPECT_EQ(Read(To("e.shf")), "new e.shf");
  EXPECT_EQ(Read(To("f.shf")), "the player's f");
  EXPECT_EQ(update.copied, 1);
  EXPECT_EQ(update.updated, 1);
  EXPECT_EQ(update.kept, 4);

  // The updated copy is the copied one now: a later install replaces it
  // again, until the player changes it.
  Write(From("c.shf"), "newer c.shf", true);
  CopyCollection(m_from, m_to);
  EXPECT_EQ(Read(To("c.shf")), "newer c.shf");
  Write(To("c.shf"), "c played");
  Write(From("c.shf"), "newest c.shf", true);
  CopyCollection(m_from, m_to);
  EXPECT_EQ(Read(To("c.shf")), "c played");
}

TEST_F(CollectionCopyTest, NoInstalledCollectionMakesNoFolder) {
  const CollectionCopy none = CopyCollection(m_dir.filePath("nothing"), m_to);
  EXPECT_EQ(none.copied, 0);
  EXPECT_FALSE(QFileInfo::exists(m_to));
}

TEST_F(CollectionCopyTest, AFolderThatCannotBeMadeFailsAndTheInstalledOneIsOffered) {
  Write(m_dir.filePath("player"), "a file where the folder would go");
  EXPECT_TRUE(CopyCollection(m_from, m_to).failed);
  // The game's own: the copy goes to the data home, the offer falls back.
  SetDataFolder(m_dir.path());
  ASSERT_TRUE(QDir(m_dir.path()).rename("installed", "collection"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("player")));
  EXPECT_EQ(PrepareCollection(), m_dir.filePath("collection"));
  qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("home")));
  EXPECT_EQ(PrepareCollection(), m_dir.filePath("home/shelfy/問題集"));
  EXPECT_EQ(Read(m_dir.filePath("home/shelfy/問題集/a.shf")), "old a.shf");
  SetDataFolder(QString());
  ASSERT_TRUE(QDir(m_dir.path()).rename("collection", "installed"));
}

}  // namespace
}  // namespace shelfy
