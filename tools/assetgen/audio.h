// The two sound effects, synthesised, and the WAV container.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace assetgen {

// 16-bit PCM; samples interleaved by channel.
QByteArray EncodeWav(const std::vector<std::int16_t>& samples, int channels, int rate);

// A short soft wooden "tock" for selecting a book.
QByteArray RenderTon();

// A short bright fanfare for a new high score.
QByteArray RenderFanfare();

}  // namespace assetgen
