// The design dialog: the player picks BMP files of their own for the
// character, the books and pillars or the wallpaper, with a live preview,
// and the wallpaper layout. Everything tried here works on copies; only OK
// hands the pictures to the game and stores them.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

#include "asker.h"
#include "picture_sets.h"
#include "random.h"
#include "settings_store.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace shelfy {

namespace texts {
inline constexpr const char* kChangeDesignCaption = QT_TRANSLATE_NOOP("Shelfy", "デザインの変更");
inline constexpr const char* kOpenPictureTitle = QT_TRANSLATE_NOOP("Shelfy", "画像を開く");
inline constexpr const char* kPictureFilter = QT_TRANSLATE_NOOP("Shelfy", "画像ファイル(*.bmp)");
inline constexpr const char* kPictureNotFound = QT_TRANSLATE_NOOP("Shelfy", "ファイルが見つかりません。");
inline constexpr const char* kPictureNotBmp = QT_TRANSLATE_NOOP("Shelfy", "BMP形式でないファイルは読み込めません。");
inline constexpr const char* kPictureWrongSize = QT_TRANSLATE_NOOP("Shelfy", "サイズが異なるため画像を読めません。");
}  // namespace texts

// Control ids of the dialog's layout; each widget's object name is
// "control" and its id.
inline constexpr int kKindListId = 1025;
inline constexpr int kStretchedRadioId = 1023;
inline constexpr int kTiledRadioId = 1026;
inline constexpr int kCentredRadioId = 1027;
inline constexpr int kBrowseButtonId = 1020;
inline constexpr int kOkButtonId = 1;

class CChangeDesign : public QDialog {
  Q_OBJECT

 public:
  // `sets` are the game's pictures: copied on opening, replaced on OK.
  CChangeDesign(PictureSets& sets, SettingsStore& settings, Asker& asker, Random& random, QWidget* parent = nullptr);

  int SelectedKind() const { return m_selectedKind; }
  int WallpaperOption() const { return m_wallpaperOption; }
  const QString& ChosenPath(int kind) const { return m_chosenPaths[static_cast<std::size_t>(kind)]; }
  const FrameList& WorkingSet(int kind) const { return m_working[static_cast<std::size_t>(kind)]; }
  // Left of the kind list, over the full client height.
  QRect PreviewArea() const;

  // The browse button's work once a file has been chosen; shows the
  // refusal's message itself.
  DesignFileCheck TakeFile(const QString& path);

  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SelectKind(int kind);
  void Browse();
  void PaintCharacter(QPainter& p, int w, int h) const;
  void PaintBooks(QPainter& p, int w, int h);
  void PaintWallpaper(QPainter& p, int w, int h) const;

  PictureSets& m_sets;
  SettingsStore& m_settings;
  Asker& m_asker;
  Random& m_random;
  int m_selectedKind = kWallpaperKind;
  int m_wallpaperOption = -1;
  std::array<QString, kDesignKinds> m_chosenPaths;
  std::array<FrameList, kDesignKinds> m_working;

  QComboBox* m_kindList = nullptr;
  std::array<QRadioButton*, 3> m_radios{};
  QPushButton* m_browse = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace shelfy
