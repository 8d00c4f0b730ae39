/*
 * Decodes a TGA byte buffer into a QImage. It reads the header fields and uses the image type to
 * choose grey or true-colour, plain or run-length. It then skips the ID field and any colour map
 * and walks the pixel data packet by packet. Each pixel goes through put, which turns a running
 * index into a row and column placed by the descriptor's origin bits. A header it does not accept,
 * or data that ends before every pixel is written, gives a null image.
 */
#include "images/TgaImage.h"

#include <cstdint>

namespace {

// The 18-byte TGA header.
struct TgaHeader {
  int idLength, colorMapType, imageType;
  int colorMapLength, colorMapEntryBits;
  int width, height, pixelBits, descriptor;
};

// Little-endian 16-bit field: bytes 0x00 0x02 give 512.
int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

QRgb ReadPixel(const uint8_t* p, int bytesPerPixel, bool grey, bool useAlpha) {
  if (grey) return qRgb(p[0], p[0], p[0]);
  if (bytesPerPixel == 2) {
    const int v = Word(p);
    // Widens a 5-bit channel by repeating its top bits: 31 becomes 248 | 7 = 255, and 0 stays 0.
    // Red sits in bits 10-14, green in 5-9 and blue in 0-4; the top bit is ignored.
    const auto scale = [](int c) { return (c << 3) | (c >> 2); };
    return qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
  }
  const int alpha = bytesPerPixel == 4 && useAlpha ? p[3] : 255;
  // Stored byte order is blue, green, red, then alpha for 32-bit pixels.
  return qRgba(p[2], p[1], p[0], alpha);
}

}  // namespace

QImage DecodeTga(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  const qsizetype size = bytes.size();
  if (size < 18) return {};
  const TgaHeader h{data[0],         data[1],         data[2],  Word(data + 5), data[7],
                    Word(data + 12), Word(data + 14), data[16], data[17]};
  const bool rle = h.imageType == 10 || h.imageType == 11;
  const bool grey = h.imageType == 3 || h.imageType == 11;
  const bool trueColour = h.imageType == 2 || h.imageType == 10;
  // Only types 2, 3, 10 and 11 pass; any other type returns a null image.
  if ((!grey && !trueColour) || h.width <= 0 || h.height <= 0) return {};
  if (grey ? h.pixelBits != 8 : (h.pixelBits != 16 && h.pixelBits != 24 && h.pixelBits != 32))
    return {};
  const int bytesPerPixel = h.pixelBits / 8;
  // A 32-bit image whose descriptor declares no alpha bits still stores a fourth byte; writers
  // disagree on what it holds, so it only counts when declared.
  const bool useAlpha = (h.descriptor & 15) != 0;
  qsizetype pos = 18 + h.idLength;
  // Colour map entries are skipped unread: 256 entries of 24 bits add 768 bytes.
  if (h.colorMapType == 1) pos += qsizetype(h.colorMapLength) * ((h.colorMapEntryBits + 7) / 8);

  QImage image(h.width, h.height, useAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Bit 5 set means the first stored row is the top one; otherwise rows fill from the bottom up.
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  const qsizetype pixels = qsizetype(h.width) * h.height;
  qsizetype index = 0;
  const auto put = [&](QRgb colour) {
    // Width 4, height 3, bottom-up: index 5 is row 1, column 1, and is stored at y = 3 - 1 - 1 =
    // 1.
    const int row = int(index / h.width), column = int(index % h.width);
    const int y = topDown ? row : h.height - 1 - row;
    const int x = rightToLeft ? h.width - 1 - column : column;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
    ++index;
  };
  while (index < pixels) {
    int count = 1;
    bool repeat = false;
    if (rle) {
      if (pos >= size) return {};
      const int packet = data[pos++];
      // The low 7 bits hold count minus one (1 to 128 pixels); the high bit marks one pixel
      // repeated rather than that many literal pixels.
      count = (packet & 127) + 1;
      repeat = (packet & 128) != 0;
    }
    if (repeat) {
      if (pos + bytesPerPixel > size) return {};
      const QRgb colour = ReadPixel(data + pos, bytesPerPixel, grey, useAlpha);
      pos += bytesPerPixel;
      // The index test clips a packet that runs past the last pixel instead of writing outside the
      // image.
      for (int i = 0; i < count && index < pixels; ++i) put(colour);
    } else {
      for (int i = 0; i < count && index < pixels; ++i) {
        // Each literal pixel is bounds-checked before it is read, so truncated data yields a null
        // image.
        if (pos + bytesPerPixel > size) return {};
        put(ReadPixel(data + pos, bytesPerPixel, grey, useAlpha));
        pos += bytesPerPixel;
      }
    }
  }
  return image;
}
