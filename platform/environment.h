// The environment as every part of the game (and every program it starts)
// must read it the same way.
#pragma once

namespace shelfy {

// Before anything reads the environment: a missing HOME is taken from the
// user's entry in the password database, as GLib does, so nothing is ever
// written under /; an XDG base folder that is not absolute is ignored, as the
// XDG rules say, so that Qt, the game and xdg-mime agree on where files go.
void SettleEnvironment();

}  // namespace shelfy
