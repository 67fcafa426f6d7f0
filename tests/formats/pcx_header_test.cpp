// The PCX header read field by field: a header whose every field holds a
// value of its own, so that a field read from the wrong place shows.
#include "formats/pcx_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PcxHeader, EveryFieldComesFromItsOwnPlace) {
  std::vector<std::uint8_t> bytes(128, 0xEE);  // the 16-colour palette and filler
  const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t v : values) bytes[at++] = v;
  };
  put(0, {10, 5, 1, 8});              // manufacturer, version, encoding, bits
  put(4, {0x01, 0x02, 0x03, 0x04});   // xMin, yMin
  put(8, {0x05, 0x06, 0x07, 0x08});   // xMax, yMax
  put(12, {0x09, 0x0A, 0x0B, 0x0C});  // dpi
  put(64, {0x00, 3});                 // reserved, planes
  put(66, {0x0D, 0x0E, 0x0F, 0x10});  // bytes per line, palette info
  put(70, {0x11, 0x12, 0x13, 0x14});  // screen size
  const std::optional<formats::PcxHeader> h = formats::readPcxHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->manufacturer, 10);
  EXPECT_EQ(h->version, 5);
  EXPECT_EQ(h->encoding, 1);
  EXPECT_EQ(h->bitsPerPixel, 8);
  EXPECT_EQ(h->xMin, 0x0201);
  EXPECT_EQ(h->yMin, 0x0403);
  EXPECT_EQ(h->xMax, 0x0605);
  EXPECT_EQ(h->yMax, 0x0807);
  EXPECT_EQ(h->horizontalDpi, 0x0A09);
  EXPECT_EQ(h->verticalDpi, 0x0C0B);
  EXPECT_EQ(h->planes, 3);
  EXPECT_EQ(h->bytesPerLine, 0x0E0D);
  EXPECT_EQ(h->paletteInfo, 0x100F);
  EXPECT_EQ(h->screenWidth, 0x1211);
  EXPECT_EQ(h->screenHeight, 0x1413);
  EXPECT_EQ(h->width(), 0x0605 - 0x0201 + 1);
  EXPECT_EQ(h->height(), 0x0807 - 0x0403 + 1);

  bytes.resize(127);
  EXPECT_FALSE(formats::readPcxHeader(bytes)) << "a file shorter than the header";
}

}  // namespace
