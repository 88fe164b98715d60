// The picture base class and the format registry, with the bitmap as the built-in format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BitmapGraphic.h"
#include "Canvas.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "Picture.h"
#include "Streams.h"
#include "UiExceptions.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Loads pictures from files by extension, looks up picture formats, and copies and stretches
// bitmaps. Each file test gets a new folder from the fixture, which removes it afterwards, and
// File() turns a bare name into a path there. The registry is reached through static calls and
// outlives a test, so the format added for a test has to be taken out again.
class PictureFiles : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-picture");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(PictureFiles, BitmapRoundTripsThroughFileByExtension) {
  TBitmapGraphic bmp;
  bmp.Bitmap().SetSize(7, 5);
  bmp.Bitmap().Canvas().SetPixel(2, 3, clRed);
  bmp.SaveToFile(File("a.BMP"));

  TPicture picture;
  picture.LoadFromFile(File("a.BMP"));
  ASSERT_NE(dynamic_cast<TBitmapGraphic*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 5);
  auto* loaded = static_cast<TBitmapGraphic*>(picture.Graphic());
  EXPECT_EQ(loaded->Bitmap().Canvas().Pixels(2, 3), clRed);
  // A pixel next to the red one that was never set: it comes back white, so the load kept the
  // position as well as the colour.
  EXPECT_EQ(loaded->Bitmap().Canvas().Pixels(3, 3), clWhite);
}

TEST_F(PictureFiles, UnknownExtensionAndBadDataAreRefusedAndKeepThePicture) {
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmapGraphic>());
  // Kept only to compare addresses at the end: every failed load below must leave this same object
  // in the picture, not an equal or empty replacement.
  TGraphic* before = picture.Graphic();
  std::ofstream(File("x.xyz")) << "hello";
  try {
    picture.LoadFromFile(File("x.xyz"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Unknown picture file extension (.xyz)");
  }
  // No file of this name was written, yet the error is about the format and not about opening: the
  // extension is judged before the file is opened. A missing file with a known extension gets as
  // far as EFOpenError.
  EXPECT_THROW(picture.LoadFromFile(File("noext")), EInvalidGraphic);
  std::ofstream(File("bad.bmp")) << "not a bitmap";
  EXPECT_THROW(picture.LoadFromFile(File("bad.bmp")), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(File("missing.bmp")), EFOpenError);
  EXPECT_EQ(picture.Graphic(), before);
}

TEST(PictureRegistry, RegistersReplacesAndUnregisters) {
  EXPECT_TRUE(TPicture::FindFormat("bmp").has_value());
  TPicture::RegisterFileFormat("tst", "Test pictures", [] { return std::make_unique<TBitmapGraphic>(); });
  ASSERT_TRUE(TPicture::FindFormat("TST").has_value());
  EXPECT_EQ(TPicture::FindFormat("TST")->Description, "Test pictures");
  EXPECT_NE(TPicture::GraphicFilter().find("|Test pictures (*.tst)|*.tst"), std::string::npos);
  TPicture::UnregisterFileFormat("Tst");
  EXPECT_FALSE(TPicture::FindFormat("TST").has_value());
}

TEST(GraphicAssign, BitmapsCopyAndUnknownPairsRaise) {
  TBitmapGraphic a;
  a.Bitmap().SetSize(3, 2);
  a.Bitmap().Canvas().SetPixel(1, 1, clBlue);
  TBitmapGraphic b;
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Bitmap().Canvas().Pixels(1, 1), clBlue);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  TMetafile metafile;
  try {
    b.Assign(&metafile);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TMetafile to a TBitmap");
  }
}

TEST(GraphicDraw, BitmapStretchesIntoTheRectangle) {
  TBitmapGraphic pic;
  pic.Bitmap().SetSize(2, 1);
  pic.Bitmap().Canvas().SetPixel(1, 0, clBlack);
  TBitmap target(10, 10);
  // The 2x1 bitmap fills 4x2 pixels, so each source pixel covers 2x2: the white one columns 2 and
  // 3, the black one columns 4 and 5. Right and bottom are exclusive, which leaves (6, 2)
  // untouched.
  pic.Draw(target.Canvas(), TRect{2, 2, 6, 4});
  EXPECT_EQ(target.Canvas().Pixels(2, 2), clWhite);
  EXPECT_EQ(target.Canvas().Pixels(4, 3), clBlack);
  EXPECT_EQ(target.Canvas().Pixels(5, 2), clBlack);
  EXPECT_EQ(target.Canvas().Pixels(6, 2), clWhite);
}

}  // namespace
