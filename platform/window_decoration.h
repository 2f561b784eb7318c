// A dialog without a system menu offers the window manager nothing but
// moving: Qt can say "no buttons" only by saying nothing, and a window
// manager then offers all of them (minimise and maximise included).
#pragma once

class QWidget;

namespace shelfy {

// From the dialog's next showing on, on X11; elsewhere the window flags
// alone decide.
void OfferOnlyMoving(QWidget* dialog);

}  // namespace shelfy
