/*
 * Checks DecodeTga against 2x2 images built byte by byte. Tga writes the 18-byte TGA header with
 * only the image type, bit depth and descriptor varying, then appends the pixel bytes unchanged.
 * The tests cover plain and run-length pixels in both row orders, alpha kept only when the
 * descriptor declares alpha bits, greyscale, and a null image for input the decoder refuses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "images/TgaImage.h"

namespace {

// A 2x2 TGA: header fields as given, then the pixel bytes as stored.
QByteArray Tga(int imageType, int bits, int descriptor, const std::vector<uint8_t>& pixels) {
  // Bytes 12 and 14 are the low bytes of width and height (both 2), byte 16 the bits per pixel and
  // byte 17 the descriptor, whose 0x20 bit puts the first stored row on top.
  std::vector<uint8_t> bytes = {0,
                                0,
                                uint8_t(imageType),
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                2,
                                0,
                                2,
                                0,
                                uint8_t(bits),
                                uint8_t(descriptor)};
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(TgaImage, DecodesPlainAndRunLengthImagesInEitherOrigin) {
  // Stored BGR: blue, green on the first stored row, red, white on the second.
  const std::vector<uint8_t> bgr = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  struct Case {
    const char* name;
    QByteArray bytes;
    bool firstStoredRowOnTop;
  };
  // The run-length pixels are a raw packet (header 1, so two pixels: blue, green) and then a run
  // packet (0x81, so one BGR value, red, used twice). The second row is therefore red, red, which
  // is why only its first pixel is checked.
  const Case cases[] = {
      {"plain, bottom-left origin", Tga(2, 24, 0, bgr), false},
      {"plain, top-left origin", Tga(2, 24, 0x20, bgr), true},
      {"run-length", Tga(10, 24, 0x20, {1, 255, 0, 0, 0, 255, 0, 0x81, 0, 0, 255}), true},
  };
  for (const Case& c : cases) {
    const QImage image = DecodeTga(c.bytes);
    ASSERT_EQ(image.size(), QSize(2, 2)) << c.name;
    const int first = c.firstStoredRowOnTop ? 0 : 1;
    EXPECT_EQ(image.pixel(0, first), qRgb(0, 0, 255)) << c.name;
    EXPECT_EQ(image.pixel(1, first), qRgb(0, 255, 0)) << c.name;
    EXPECT_EQ(image.pixel(0, 1 - first), qRgb(255, 0, 0)) << c.name;
  }
}

TEST(TgaImage, KeepsDeclaredAlphaAndReadsGrey) {
  // Descriptor 0x28 is the top-left bit plus 8 alpha bits, so the stored 128 stays as alpha. With
  // 0x20, no alpha bits are declared and alpha reads 255.
  const QImage alpha = DecodeTga(Tga(2, 32, 0x28, std::vector<uint8_t>(16, 128)));
  ASSERT_FALSE(alpha.isNull());
  EXPECT_EQ(qAlpha(alpha.pixel(0, 0)), 128);
  const QImage opaque = DecodeTga(Tga(2, 32, 0x20, std::vector<uint8_t>(16, 128)));
  EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 255);
  const QImage grey = DecodeTga(Tga(3, 8, 0, {10, 20, 30, 40}));
  // Grey with origin 0 stores the bottom row first, so the first byte, 10, lands in row 1.
  EXPECT_EQ(grey.pixel(0, 1), qRgb(10, 10, 10));
}

TEST(TgaImage, RefusesWhatItCannotRead) {
  EXPECT_TRUE(DecodeTga(QByteArray("BM")).isNull());
  EXPECT_TRUE(DecodeTga(Tga(2, 24, 0, {1, 2, 3})).isNull());      // truncated pixels
  // 0x83 is a run of four pixels, but only two of its three colour bytes follow.
  EXPECT_TRUE(DecodeTga(Tga(10, 24, 0, {0x83, 1, 2})).isNull());  // truncated run
  EXPECT_TRUE(DecodeTga(Tga(1, 8, 0, {0, 0, 0, 0})).isNull());    // colour-mapped
  // Eight bytes are exactly four 2-byte pixels, so only the 12-bit depth is refused.
  EXPECT_TRUE(DecodeTga(Tga(2, 12, 0, std::vector<uint8_t>(8))).isNull());
}

}  // namespace
