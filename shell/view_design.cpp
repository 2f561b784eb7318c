// The design commands of the view: the design dialog and back to the
// built-in design.
#include "change_design_dialog.h"
#include "design_settings.h"
#include "shelfy_view.h"

namespace shelfy {

void CShelfyView::OnChangeDesign() {
  m_pictures.m_designChanged = {};
  // The game tick does no work while the dialog is open.
  m_game.PauseTicks();
  {
    CChangeDesign dialog(m_pictures, m_settings, *m_asker, m_random, window());
    dialog.exec();
  }
  // A new character strip needs no rebuild; books and wallpaper each do.
  if (m_pictures.m_designChanged[kBooksKind] || m_pictures.m_designChanged[kWallpaperKind]) {
    m_design.RebuildDerivedPictures();
  }
  HandOverBookStrip();
  // The dialog was used with the pointer; the outline would mark a picture
  // that may have changed.
  m_keyboard.Hide();
  update();
  m_game.ResumeTicks();
}

void CShelfyView::ResetDesign() {
  StoreDefaultDesign(m_settings);
  m_design.ResetDesign(DefaultWallpaperOption());
  HandOverBookStrip();
  update();
}

}  // namespace shelfy
