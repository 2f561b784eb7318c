// The names the program goes by on this desktop.
#pragma once

namespace shelfy {

// Root of the settings store (company key, application key).
inline constexpr const char* kCompanyName = "Corvanel";
inline constexpr const char* kApplicationName = "Shelfy";
// The window caption and the caption of every message box.
inline constexpr const char* kProgramTitle = "Shelfy for Windows";

}  // namespace shelfy
