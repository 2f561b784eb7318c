#include "resource_paths.h"

namespace shelfy::resources {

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
