// Every text of ours that the player reads is looked up in one translation
// context, keyed by its Japanese text: the Japanese interface needs no
// translation file, and a text the file lacks still shows, in Japanese.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace shelfy {

// Texts are marked QT_TRANSLATE_NOOP("Shelfy", ...) where they are written
// (SHELFY_TEXT in the engine) and shown through Tr().
inline constexpr char kTextContext[] = "Shelfy";

inline QString Tr(const char* text) { return QCoreApplication::translate(kTextContext, text); }

}  // namespace shelfy
