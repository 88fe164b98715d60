// JPEG coding on the IJG 6b interface: markers, fidelity, an independent decoder, bad data.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegCodec.h"
#include "JpegTestSupport.h"
#include "UiExceptions.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// A picture with flat areas, gradients and sharp edges.
QImage TestPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Both comparisons are strict, so the box leaves out its quarter and half lines: at 64 by 48
      // it covers x 17 to 31 and y 13 to 23.
      const bool box = x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2;
      image.setPixel(x, y, box ? qRgb(200, 30, 30) : qRgb(x * 255 / w, y * 255 / h, 128));
    }
  return image;
}

using jpegtest::FrameMarker;
using jpegtest::MeanError;

TEST(JpegCodec, ProgressiveAndBaselineFramesAndFidelity) {
  const QImage picture = TestPicture(161, 97);
  const auto baseline = EncodeJpeg(picture, {100, false, true});
  const auto progressive = EncodeJpeg(picture, {100, true, true});
  ASSERT_GT(baseline.size(), 4u);
  EXPECT_EQ(baseline[0], 0xFF);
  EXPECT_EQ(baseline[1], 0xD8);
  EXPECT_EQ(FrameMarker(baseline), 0xC0);
  EXPECT_EQ(FrameMarker(progressive), 0xC2);

  int w = 0, h = 0;
  ReadJpegSize(progressive, w, h);
  EXPECT_EQ(w, 161);
  EXPECT_EQ(h, 97);
  EXPECT_LT(MeanError(picture, DecodeJpeg(baseline)), 1.5);
  EXPECT_LT(MeanError(picture, DecodeJpeg(progressive)), 1.5);
  // Lower quality, smaller file, larger error.
  const auto rough = EncodeJpeg(picture, {10, false, true});
  EXPECT_LT(rough.size(), baseline.size() / 3);
  // The size check alone would also pass for a file that merely lost data, so the error must grow
  // along with the saving.
  EXPECT_GT(MeanError(picture, DecodeJpeg(rough)), MeanError(picture, DecodeJpeg(baseline)));
}

TEST(JpegCodec, AnIndependentDecoderReadsWhatWasWritten) {
  // The shell's exit status is non-zero when the tool is not found, and the test then fails
  // instead of being skipped.
  if (std::system("command -v djpeg > /dev/null 2>&1") != 0)
    FAIL() << "djpeg (libjpeg-turbo-progs, tools/install-deps.sh) is not installed";
  const std::string dir = (testsupport::MakePrivateTempFolder("jpeg")).string();
  std::filesystem::create_directories(dir);
  for (bool progressive : {false, true}) {
    const auto data = EncodeJpeg(TestPicture(64, 48), {100, progressive, true});
    const std::string in = dir + "/p.jpg", out = dir + "/p.ppm";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before djpeg opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
    // Both rounds use the same two paths. Stopping on a failed run keeps the second round from
    // loading the picture the first one left.
    ASSERT_EQ(std::system(("djpeg -ppm -outfile " + out + " " + in + " 2> /dev/null").c_str()), 0);
    QImage decoded;
    ASSERT_TRUE(decoded.load(QString::fromStdString(out), "PPM"));
    EXPECT_EQ(decoded.size(), QSize(64, 48));
    EXPECT_LT(MeanError(TestPicture(64, 48), decoded.convertToFormat(QImage::Format_RGB32)), 1.5);
  }
  std::filesystem::remove_all(dir);
}

TEST(JpegCodec, BadDataRaisesAndTruncatedDataDecodesWhatItHas) {
  EXPECT_THROW(DecodeJpeg({}), EInvalidGraphic);
  EXPECT_THROW(DecodeJpeg({0x89, 'P', 'N', 'G', 0, 0, 0, 0}), EInvalidGraphic);
  int w = 0, h = 0;
  // After the start marker FF D8 only a lone FF follows, so there is no frame header to take a
  // size from.
  EXPECT_THROW(ReadJpegSize({0xFF, 0xD8, 0xFF}, w, h), EInvalidGraphic);
  EXPECT_THROW(EncodeJpeg(QImage(), {}), EInvalidGraphic);

  auto data = EncodeJpeg(TestPicture(80, 80), {90, false, true});
  // The frame header with the size precedes the coded picture data, so it survives the cut. Only
  // the size is compared, because the pixels past the cut are not defined by this test.
  data.resize(data.size() * 2 / 3);
  const QImage partial = DecodeJpeg(data);
  EXPECT_EQ(partial.size(), QSize(80, 80));
}

}  // namespace
