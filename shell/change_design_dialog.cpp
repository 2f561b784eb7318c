/*
 * Lets the player try pictures of three kinds on working copies and hands them over on OK. The
 * constructor copies the game's sets into m_working, and SelectKind then decides which copy
 * paintEvent draws and whether the layout options can be used. A chosen file goes from Browse
 * through TakeFile into the working copy of the selected kind. A kind with a recorded path is a
 * kind with a new picture, and accept() writes back only those. Leaving the dialog without
 * accept() therefore changes neither the game's sets nor the stored settings.
 */
#include "change_design_dialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "design_settings.h"
#include "dialog_layout.h"
#include "projection.h"
#include "ui_font.h"
#include "ui_text.h"

namespace shelfy {

namespace {

// The dialog's size in dialog units.
constexpr int kDialogWidth = 281;
constexpr int kDialogHeight = 114;
// Gap between the character's frames and round the stretched wallpaper.
constexpr int kPreviewGap = 10;

// Indexed by kind, like the rows of the list, m_working and m_chosenPaths, so the order has to
// follow the values of the kind constants. The macro only marks the texts for translation; Tr
// looks them up when they are shown.
constexpr const char* kKindNames[kDesignKinds] = {QT_TRANSLATE_NOOP("Shelfy", "キャラクタ（右下）"), QT_TRANSLATE_NOOP("Shelfy", "本と石柱"), QT_TRANSLATE_NOOP("Shelfy", "背景")};
// The index is the option number kept in m_wallpaperOption and in the settings: 0 stretches, 1
// tiles, 2 centres. kRadioIds must keep the same order.
constexpr const char* kOptionTexts[3] = {QT_TRANSLATE_NOOP("Shelfy", "拡大して表示"), QT_TRANSLATE_NOOP("Shelfy", "並べて表示"), QT_TRANSLATE_NOOP("Shelfy", "中央に表示")};
constexpr int kRadioIds[3] = {kStretchedRadioId, kTiledRadioId, kCentredRadioId};

// The face the layout is given in; the interface's own face stands in for it.
QFont ShellDialogFace() {
  // QFont's substitution list is shared by the whole process and grows with each insertion, so a
  // static initialiser adds the families once, however many dialogs are opened.
  static const bool registered = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"),
                               QStringList{UiFamily(), QStringLiteral("IPA Pゴシック")});
    return true;
  }();
  (void)registered;
  QFont font(QStringLiteral("MS Shell Dlg"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

// The layout gives each option a box wider than its text; a click anywhere
// in that box picks the option, not only on the circle and the words.
class OptionButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The small scene of the books preview: display row, column, what stands there.
enum class Stack { kPillar, kPlain, kTurned };
struct PreviewStack {
  int row;
  int col;
  Stack stack;
  int height;
};
// Stacks are painted in this order and a later image covers an earlier one where they overlap, so
// moving an entry can change what appears in front.
constexpr PreviewStack kBookScene[] = {
    {0, 3, Stack::kPillar, 5}, {1, 1, Stack::kPillar, 5}, {2, 1, Stack::kTurned, 4}, {1, 2, Stack::kPlain, 4},
    {1, 3, Stack::kPlain, 3},  {2, 2, Stack::kPlain, 3},  {2, 3, Stack::kPlain, 2},  {3, 0, Stack::kPillar, 5},
    {3, 1, Stack::kTurned, 3}, {3, 2, Stack::kTurned, 2}, {3, 3, Stack::kTurned, 1},
};
// Has to equal the height of the kPillar entries above: the capital is drawn at exactly this
// level. With 5, level 1 is the base, 2 to 4 are shaft and 5 is the capital.
constexpr int kPreviewPillarHeight = 5;

}  // namespace

// The four services are held as references, so they must outlive the dialog. CustomizeWindowHint
// turns off the default title bar hints, which leaves just the ones listed here.
CChangeDesign::CChangeDesign(PictureSets& sets, SettingsStore& settings, Asker& asker, Random& random,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_sets(sets),
      m_settings(settings),
      m_asker(asker),
      m_random(random) {
  const QFont face = ShellDialogFace();
  setFont(face);
  const DialogUnits du(face);
  // Size and positions are all converted from dialog units with the same font, so they grow and
  // shrink together with the face in use.
  setFixedSize(du.ToPixels(0, 0, kDialogWidth, kDialogHeight).size());
  setWindowTitle(Tr(texts::kChangeDesignCaption));
  setAccessibleName(windowTitle());
  // The preview paints the whole client area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // A stored kind outside 0..2 opens on the wallpaper, as a clean store does.
  const SettingRow& select = SettingInfo(Setting::kChangeDesignSelect);
  m_selectedKind = m_settings.ReadInt(Setting::kChangeDesignSelect);
  if (m_selectedKind < select.minimum || m_selectedKind > select.maximum) m_selectedKind = select.defaultValue;
  // Starts from the option in use, so that accept() can tell by comparison whether another one was
  // picked.
  m_wallpaperOption = m_sets.m_wallpaperOption;

  m_kindList = new QComboBox(this);
  m_kindList->setObjectName(ControlName(kKindListId));
  m_kindList->setAccessibleName(Tr(QT_TRANSLATE_NOOP("Shelfy", "デザインの種類")));
  // A drop-down list's height in the layout includes its open list; the closed
  // box is as tall as the platform makes it.
  const QRect listBox = du.ToPixels(166, 7, 108, 63);
  m_kindList->setGeometry(listBox.x(), listBox.y(), listBox.width(), m_kindList->sizeHint().height());
  // Items are added in kind order, so a row's index is its kind and currentIndexChanged can pass
  // it straight to SelectKind.
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    m_kindList->addItem(Tr(kKindNames[kind]));
    m_working[static_cast<std::size_t>(kind)] = DesignSet(m_sets, kind);
  }

  const int radioTops[3] = {29, 43, 57};
  for (int option = 0; option < 3; ++option) {
    auto* radio = new OptionButton(Tr(kOptionTexts[option]), this);
    radio->setObjectName(ControlName(kRadioIds[option]));
    radio->setAccessibleName(radio->text());
    radio->setGeometry(du.ToPixels(178, radioTops[option], 96, 14));
    // The signal is clicked, which setChecked does not emit, so marking the current option below
    // does not count as a choice.
    connect(radio, &QRadioButton::clicked, this, [this, option] { m_wallpaperOption = option; });
    m_radios[static_cast<std::size_t>(option)] = radio;
  }
  // An option outside 0..2 leaves all three buttons unmarked, and the value stays as it is until
  // one is clicked.
  if (m_wallpaperOption >= 0 && m_wallpaperOption < 3) {
    m_radios[static_cast<std::size_t>(m_wallpaperOption)]->setChecked(true);
  }

  m_browse = new QPushButton(Tr(QT_TRANSLATE_NOOP("Shelfy", "参照(&B)")), this);
  m_browse->setObjectName(ControlName(kBrowseButtonId));
  m_browse->setAccessibleName(Tr(QT_TRANSLATE_NOOP("Shelfy", "参照")));
  m_browse->setGeometry(du.ToPixels(167, 92, 49, 14));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter would then open the file
  // chooser while this one has the focus. Without it Enter goes to OK.
  m_browse->setAutoDefault(false);
  connect(m_browse, &QPushButton::clicked, this, &CChangeDesign::Browse);

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(ControlName(kOkButtonId));
  m_ok->setAccessibleName(m_ok->text());
  m_ok->setGeometry(du.ToPixels(226, 92, 50, 14));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CChangeDesign::accept);

  // Adding the first item already made row 0 current, so setCurrentIndex(0) would emit nothing.
  // SelectKind is therefore called directly, for every start value, and connected only afterwards
  // so that it does not run twice. It needs the radio buttons, which is why this comes last.
  m_kindList->setCurrentIndex(m_selectedKind);
  SelectKind(m_selectedKind);
  connect(m_kindList, &QComboBox::currentIndexChanged, this, &CChangeDesign::SelectKind);
  m_kindList->setFocus();
}

// The area starts at the client origin, which lets the paint methods take a width and a height and
// no offset.
QRect CChangeDesign::PreviewArea() const { return QRect(0, 0, m_kindList->geometry().left(), height()); }

// Only the view changes here: pictures already tried for other kinds stay in m_working, and the
// wallpaper option survives while its buttons are disabled.
void CChangeDesign::SelectKind(int kind) {
  m_selectedKind = kind;
  for (QRadioButton* radio : m_radios) radio->setEnabled(kind == kWallpaperKind);
  // The preview is painted on the dialog itself; say what it shows.
  setAccessibleDescription(Tr(QT_TRANSLATE_NOOP("Shelfy", "プレビュー：")) + Tr(kKindNames[kind]));
  update();
}

void CChangeDesign::Browse() {
  const QString path = m_asker.ChooseOpenFile(
      FileChoice{Tr(texts::kOpenPictureTitle), Tr(texts::kPictureFilter), QString(), QString()});
  if (path.isEmpty()) return;
  TakeFile(path);
}

// Only an accepted file records its path, and that path is what makes accept() commit the kind
// later. A refused file shows its message and leaves the recorded path alone.
DesignFileCheck CChangeDesign::TakeFile(const QString& path) {
  const auto kind = static_cast<std::size_t>(m_selectedKind);
  const DesignFileCheck result = ReadDesignFile(m_selectedKind, path, m_working[kind]);
  const char* message = nullptr;
  switch (result) {
    case DesignFileCheck::kAccepted:
      // Absolute, so that the path stored on OK does not depend on the working directory of a
      // later run.
      m_chosenPaths[kind] = QFileInfo(path).absoluteFilePath();
      update();
      return result;
    case DesignFileCheck::kNotFound: message = texts::kPictureNotFound; break;
    case DesignFileCheck::kNotBmp: message = texts::kPictureNotBmp; break;
    case DesignFileCheck::kWrongSize: message = texts::kPictureWrongSize; break;
  }
  m_asker.ShowMessage(QString::fromUtf8(kProgramTitle), Tr(message), MessageIcon::kNone);
  return result;
}

void CChangeDesign::accept() {
  // The kind last looked at is remembered even when no new picture was taken.
  m_settings.WriteInt(Setting::kChangeDesignSelect, m_selectedKind);
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    const auto k = static_cast<std::size_t>(kind);
    // Without a recorded path the copy is still the one made on opening, and there is no file to
    // store.
    if (m_chosenPaths[k].isEmpty()) continue;
    DesignSet(m_sets, kind) = m_working[k];
    StoreDesignFile(m_settings, kind, m_chosenPaths[k]);
    m_sets.m_designChanged[k] = 1;
  }
  // An option is kept only together with a new wallpaper.
  if (m_wallpaperOption != m_sets.m_wallpaperOption && m_sets.m_designChanged[kWallpaperKind]) {
    m_sets.m_wallpaperOption = m_wallpaperOption;
    m_settings.WriteInt(Setting::kWallpaperDisplayOption, m_wallpaperOption);
    // Slots 0 to 2 belong to the picture kinds; slot 3 marks the wallpaper option.
    m_sets.m_designChanged[3] = 1;
  }
  QDialog::accept();
}

void CChangeDesign::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With WA_OpaquePaintEvent Qt does not clear the background, so this fill must come first and
  // cover the whole client area, or old pixels would remain.
  p.fillRect(rect(), palette().color(QPalette::Button));
  const QRect area = PreviewArea();
  if (m_working[static_cast<std::size_t>(m_selectedKind)].IsEmpty()) return;
  switch (m_selectedKind) {
    case kCharacterKind: PaintCharacter(p, area.width(), area.height()); break;
    case kBooksKind: PaintBooks(p, area.width(), area.height()); break;
    default: PaintWallpaper(p, area.width(), area.height()); break;
  }
}

void CChangeDesign::PaintCharacter(QPainter& p, int w, int h) const {
  const FrameList& set = m_working[kCharacterKind];
  const QSize frame = set.FrameSize();
  const int n = set.Count();
  for (int i = 0; i < n; ++i) {
    // Taking off one gap centres three frames exactly, since it is half of the two gaps between
    // them. With w = 300 and frames 60 wide, x is 50, 120 and 190, which leaves 50 on both sides.
    const int x = i * (frame.width() + kPreviewGap) + (w - n * frame.width()) / 2 - kPreviewGap;
    p.drawImage(x, (h - frame.height()) / 2, set.Frame(i));
  }
}

void CChangeDesign::PaintBooks(QPainter& p, int w, int h) {
  const FrameList& set = m_working[kBooksKind];
  const int n = set.Count();
  // Books come first in the set, as pairs of a plain frame (even) and a turned one (odd); pair 3
  // is frames 6 and 7. A set with no pair draws nothing, as there would be no book to pick.
  const int pairs = (n - kPillarFrames) / 2;
  if (pairs <= 0) return;
  const Viewpoint view{w, h, 0};
  for (const PreviewStack& stack : kBookScene) {
    // From the bottom up, so that each piece is painted over the one below it.
    for (int level = 1; level <= stack.height; ++level) {
      int f = 0;
      if (stack.stack == Stack::kPillar) {
        const PillarPiece piece = level == 1                      ? PillarPiece::kBase
                                  : level == kPreviewPillarHeight ? PillarPiece::kCapital
                                                                  : PillarPiece::kShaft;
        f = PillarFrame(n, piece);
      } else {
        // New books at every paint.
        f = 2 * m_random.Below(pairs) + (stack.stack == Stack::kTurned ? 1 : 0);
      }
      const Point corner = ProjectCell(view, stack.row, stack.col, level);
      p.drawImage(corner.x, corner.y, set.Frame(f));
    }
  }
}

// Stretches frame 0 to the area less 10 pixels on every side, whichever layout option is marked.
// An area of 250 by 200 gives a picture of 230 by 180; one no larger than 20 either way gives
// none.
void CChangeDesign::PaintWallpaper(QPainter& p, int w, int h) const {
  const QRect target(kPreviewGap, kPreviewGap, w - 2 * kPreviewGap, h - 2 * kPreviewGap);
  if (target.isEmpty()) return;
  p.drawImage(target, m_working[kWallpaperKind].Frame(0));
}

}  // namespace shelfy
