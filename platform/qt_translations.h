// Qt's own texts (the buttons of message boxes, the file choosers) in the
// language of the game's own texts, whatever the desktop's language is: an
// interface half in English would be worse than one in a single language.
#pragma once

class QCoreApplication;

namespace shelfy {

// Installs Qt's Japanese translations into the application. False when the
// system has none (a bare install without the translations package); Qt's
// texts then stay English and everything else works as before.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace shelfy
