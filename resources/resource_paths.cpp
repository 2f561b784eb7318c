/*
 * Registers the compiled-in Qt resources and looks up the icon path for a pixel size.
 */
#include "resource_paths.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitShelfyResources() { Q_INIT_RESOURCE(resources); }

namespace shelfy::resources {

void RegisterResources() { InitShelfyResources(); }

// The cases must stay in step with kIconSizes. The results are string literals, so a caller must
// not free them.
const char* IconPath(int size) {
  switch (size) {
    case 16: return ":/icons/shelfy-16.png";
    case 32: return ":/icons/shelfy-32.png";
    case 48: return ":/icons/shelfy-48.png";
    case 64: return ":/icons/shelfy-64.png";
    case 128: return ":/icons/shelfy-128.png";
    case 256: return ":/icons/shelfy-256.png";
    default: return nullptr;
  }
}

}  // namespace shelfy::resources
