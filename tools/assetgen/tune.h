// The background tune, composed here and written as a Standard MIDI File.
#pragma once

#include <QByteArray>

namespace assetgen {

inline constexpr int kTunePpq = 480;
inline constexpr int kTuneBars = 32;
inline constexpr int kTuneBpm = 112;

// Format 1, General MIDI; exactly kTuneBars bars of 4/4 that loop.
QByteArray RenderTune();

}  // namespace assetgen
