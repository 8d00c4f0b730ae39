#pragma once

#include <QByteArray>
#include <QImage>

// Decodes a Truevision TGA image: true-colour (16, 24 or 32 bits) or grey (8 bits), plain or
// run-length encoded, either origin. Model textures often come without the TGA 2.0 footer that
// Qt's own reader insists on. Returns a null image for anything else or for truncated data.
QImage DecodeTga(const QByteArray& bytes);
