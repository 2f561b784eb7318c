/*
 * Counts each immediate repaint, then reports it finished to the attached game, if any.
 */
#include "null_host.h"

#include "game.h"

namespace shelfy {

void NullHost::RepaintNow() {
  ++m_paints;
  if (m_game) m_game->OnPainted();
}

}  // namespace shelfy
