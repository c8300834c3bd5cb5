// The loader by extension, without a picture cache: each format into a target,
// the alpha rule of PNG and GIF, the error box of a decoder failure and the
// answers for unknown extensions, broken files and a device in a picture's place.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LoaderFixture.h"
#include "imaging/ReadAnyImageFile.h"
#include "pictures/EditableBitmapImage.h"
#include "pictures/ImageLibraryLoad.h"

namespace picturetest {
namespace {

// Four opaque pixels for a 2×2 picture, in row order: red at (0,0), green at (1,0), blue at (0,1)
// and 10,20,30 at (1,1). Later checks of 0x0A141E at (1,1) are that last pixel packed as RGB.
const std::vector<Rgba> kFour = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}};

// An empty subclass, so every test here gets LoaderTest's temporary folder and its message box,
// trace and cursor helpers under its own suite name.
class PictureLoaderTest : public LoaderTest {};

TEST_F(PictureLoaderTest, BmpByExtensionInAnyCase) {
  // The two names differ only in the case of the extension, so the BMP path must be chosen without
  // regard to letter case.
  for (const std::string name : {"PIC.bmp", "pic.BMP"}) {
    WriteBmp(folder.Path(name), 2, 2, kFour);
    TBitmap target;
    ASSERT_TRUE(LoadPictureFile(folder.Path(name), &target, false, nullptr)) << name;
    ASSERT_EQ(target.Width(), 2);
    ASSERT_EQ(target.Height(), 2);
    EXPECT_EQ(Rgb(target, 0, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(target, 1, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(target, 0, 1), 0x0000FFu);
    EXPECT_EQ(Rgb(target, 1, 1), 0x0A141Eu);
    // BMP content is loaded without the alpha rule, so the target is not marked transparent.
    EXPECT_FALSE(target.Transparent());
  }
}

TEST_F(PictureLoaderTest, JpegByBothExtensionsThroughTheClassLibrary) {
  // A single flat colour keeps the lossy JPEG result close to the input. That is why the checks
  // below allow a difference of up to 3 per channel at the centre pixel.
  std::vector<Rgba> flat(16 * 16, Rgba{200, 40, 90, 255});
  for (const std::string name : {"a.jpg", "b.JPEG"}) {
    WriteJpeg(folder.Path(name), 16, 16, flat);
    TBitmap target;
    ASSERT_TRUE(LoadPictureFile(folder.Path(name), &target, false, nullptr)) << name;
    ASSERT_EQ(target.Width(), 16);
    const std::uint32_t p = Rgb(target, 8, 8);
    EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 3);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 40, 3);
    EXPECT_NEAR(int(p & 0xFF), 90, 3);
  }
}

// Alpha below 128 becomes a zero word and alpha of 128 or more becomes fully opaque. Opaque pure
// black is moved to 0,0,1 so it cannot match the fixed transparent colour 0.
TEST_F(PictureLoaderTest, PngAlphaRuleAndTransparentBlack) {
  // Alpha 0, 127, 128 and 255, and an opaque pure black.
  const std::vector<Rgba> pixels = {{9, 8, 7, 0},   {9, 8, 7, 127}, {9, 8, 7, 128},
                                    {9, 8, 7, 255}, {0, 0, 0, 255}, {0, 0, 0, 0}};
  WritePng(folder.Path("alpha.png"), 6, 1, pixels);
  TBitmap target;
  ASSERT_TRUE(LoadPictureFile(folder.Path("alpha.png"), &target, false, nullptr));
  ASSERT_EQ(target.Width(), 6);
  // Alpha 0 and alpha 127 both fall under the 128 threshold, so both pixels are expected to read
  // as the zero word.
  EXPECT_EQ(Pixel(target, 0, 0), 0u);
  EXPECT_EQ(Pixel(target, 1, 0), 0u);
  // Alpha 128 is the first value kept, and it is raised to 255 rather than left at 128.
  EXPECT_EQ(Pixel(target, 2, 0), Word(9, 8, 7, 255));
  EXPECT_EQ(Pixel(target, 3, 0), Word(9, 8, 7, 255));
  // Opaque black comes out as 0,0,1, so only the truly transparent pixel at index 5 reads as the
  // zero word.
  EXPECT_EQ(Pixel(target, 4, 0), Word(0, 0, 1, 255));
  EXPECT_EQ(Pixel(target, 5, 0), 0u);
  EXPECT_TRUE(target.Transparent());
  EXPECT_EQ(target.TransparentMode(), tmFixed);
  EXPECT_EQ(target.TransparentColor(), TColor(0));
  EXPECT_EQ(target.PixelFormat(), pf32bit);
  // An empty message box log shows that a good PNG is loaded without showing any box.
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(PictureLoaderTest, InterlacedPngDecodesLikeTheReference) {
  std::vector<Rgba> pixels;
  // With i up to 62, each channel stays inside a byte: i*3 reaches 186, 255-i falls to 193 and
  // i*2+1 reaches 125. Every pixel therefore differs and must come back at its own place after the
  // interlaced passes are put together.
  for (int i = 0; i < 9 * 7; ++i)
    pixels.push_back(Rgba{std::uint8_t(i * 3), std::uint8_t(255 - i), std::uint8_t(i * 2 + 1), 255});
  // The trailing true asks for an interlaced PNG, as the test name says.
  WritePng(folder.Path("inter.png"), 9, 7, pixels, true);
  TBitmap target;
  ASSERT_TRUE(LoadPictureFile(folder.Path("inter.png"), &target, false, nullptr));
  ASSERT_EQ(target.Width(), 9);
  ASSERT_EQ(target.Height(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const Rgba& c = pixels[y * 9 + x];
      EXPECT_EQ(Pixel(target, x, y), Word(c.r, c.g, c.b, 255)) << x << "," << y;
    }
}

TEST_F(PictureLoaderTest, GifWithTransparentIndex) {
  const std::vector<Rgba> palette = {{255, 255, 255, 255}, {0, 0, 0, 255}, {12, 34, 56, 255}, {1, 2, 3, 255}};
  // The pixels use palette indices 0 to 3, and the last argument makes index 3 the transparent
  // one.
  WriteGif(folder.Path("pic.gif"), 4, 1, palette, {0, 1, 2, 3}, 3);
  TBitmap target;
  ASSERT_TRUE(LoadPictureFile(folder.Path("pic.gif"), &target, false, nullptr));
  ASSERT_EQ(target.Width(), 4);
  EXPECT_EQ(Pixel(target, 0, 0), Word(255, 255, 255, 255));
  EXPECT_EQ(Pixel(target, 1, 0), Word(0, 0, 1, 255));  // opaque black stays visible
  EXPECT_EQ(Pixel(target, 2, 0), Word(12, 34, 56, 255));
  EXPECT_EQ(Pixel(target, 3, 0), 0u);  // the transparent index
  EXPECT_TRUE(target.Transparent());
}

TEST_F(PictureLoaderTest, ContentDecidesBehindPngAndGifNames) {
  // A GIF named ".png" goes through our decoders, which read it as GIF.
  WriteGif(folder.Path("really-gif.png"), 2, 1, {{5, 6, 7, 255}, {8, 9, 10, 255}}, {1, 0}, -1);
  TBitmap target;
  ASSERT_TRUE(LoadPictureFile(folder.Path("really-gif.png"), &target, false, nullptr));
  EXPECT_EQ(Pixel(target, 0, 0), Word(8, 9, 10, 255));
  EXPECT_EQ(Pixel(target, 1, 0), Word(5, 6, 7, 255));

  // A BMP named ".gif": decoded by content, no alpha rule, not transparent.
  WriteBmp(folder.Path("really-bmp.gif"), 2, 2, kFour);
  TBitmap bmp;
  ASSERT_TRUE(LoadPictureFile(folder.Path("really-bmp.gif"), &bmp, false, nullptr));
  EXPECT_EQ(Rgb(bmp, 1, 1), 0x0A141Eu);
  EXPECT_FALSE(bmp.Transparent());

  // A text file named ".gif": an empty picture, no error.
  WriteBytes(folder.Path("text.gif"), "this is not a picture at all\r\n");
  TBitmap text;
  // The target is given a size first, so the 0×0 result shows that the loader cleared it rather
  // than left it alone.
  text.SetSize(3, 3);
  ASSERT_TRUE(LoadPictureFile(folder.Path("text.gif"), &text, false, nullptr));
  EXPECT_EQ(text.Width(), 0);
  EXPECT_EQ(text.Height(), 0);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(PictureLoaderTest, OtherNamesLoadByContentOrAnswerFalse) {
  // A TIFF file, a text file and a missing file under other names: refused.
  WriteBytes(folder.Path("pic.tif"), std::string("II*\0\x08\0\0\0\0\0\0\0", 12));
  WriteBytes(folder.Path("notes.txt"), "nothing to see here\r\n");
  Screen->SetCursor(crHandPoint);
  TBitmap target;
  target.SetSize(5, 4);
  EXPECT_FALSE(LoadPictureFile(folder.Path("pic.tif"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("notes.txt"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("missing.tif"), &target, false, nullptr));
  // Refused loads leave the 5×4 target untouched.
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  EXPECT_TRUE(MessageBoxLog().empty());
  // Picture content under another name loads through our decoders.
  WriteBmp(folder.Path("bmp.tif"), 2, 2, kFour);
  // A PNG with no extension at all still loads by its content. It also gets the alpha rule, so
  // opaque black turns into 0,0,1 and the target is marked transparent.
  WritePng(folder.Path("noext"), 1, 1, {{0, 0, 0, 255}});
  ASSERT_TRUE(LoadPictureFile(folder.Path("bmp.tif"), &target, false, nullptr));
  EXPECT_EQ(Rgb(target, 1, 1), 0x0A141Eu);
  EXPECT_FALSE(target.Transparent());
  ASSERT_TRUE(LoadPictureFile(folder.Path("noext"), &target, false, nullptr));
  EXPECT_EQ(Pixel(target, 0, 0), Word(0, 0, 1, 255));
  EXPECT_TRUE(target.Transparent());
}

TEST_F(PictureLoaderTest, MissingOrBrokenFilesOfTheClassLibraryAnswerFalse) {
  WriteBytes(folder.Path("broken.bmp"), "BM garbage");
  WriteBytes(folder.Path("broken.jpg"), std::string("\xFF\xD8\xFF\xE0", 4) + "garbage");
  // A device that reads zeros without end where a picture should be: never
  // opened, so no decoder reads it (a root test makes the device itself).
  const std::string zero = folder.Path("zero.png");
  // As root, the test makes a character device itself; otherwise it uses a symlink to /dev/zero.
  // Both calls return 0 on success, and the assertion needs that 0.
  ASSERT_EQ(geteuid() == 0 ? mknod(zero.c_str(), S_IFCHR | 0644, makedev(1, 5)) : symlink("/dev/zero", zero.c_str()),
            0);
  Screen->SetCursor(crHandPoint);
  TBitmap target;
  target.SetSize(5, 4);
  EXPECT_FALSE(LoadPictureFile(folder.Path("missing.bmp"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("missing.jpg"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("broken.bmp"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("broken.jpg"), &target, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(zero, &target, false, nullptr));
  // None of these failures shows a message box, unlike the decoder error that the next tests
  // cover.
  EXPECT_EQ(MessageBoxLog().size(), 0u);
  // The target keeps what it had and the cursor comes back.
  EXPECT_EQ(target.Width(), 5);
  EXPECT_EQ(target.Height(), 4);
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  // With a cache nothing is stored for them.
  CreatePictureCache();
  TBitmap* out = nullptr;
  EXPECT_FALSE(LoadPictureFile(folder.Path("broken.bmp"), nullptr, false, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(PictureCacheCount(), 0);
}

TEST_F(PictureLoaderTest, CursorIsTheHourglassWhileLoadingAndRestoredAfter) {
  WriteBmp(folder.Path("pic.bmp"), 2, 2, kFour);
  Screen->SetCursor(crIBeam);
  std::vector<std::string> shown;
  // The status hook records each name it is given. The check at the end expects both paths in load
  // order, the failing one included.
  SetPictureStatusHook([&shown](const std::string& name) { shown.push_back(name); });
  // A handler sees the cursor while the decoder's error box is up.
  WriteBytes(folder.Path("bad.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "truncated");
  TCursor during = crDefault;
  AddMessageBoxHandler("", [&during](const MessageBoxRecord&) {
    during = Screen->Cursor();
    return 0;
  });
  TBitmap target;
  EXPECT_TRUE(LoadPictureFile(folder.Path("pic.bmp"), &target, false, nullptr));
  // A decoder failure still answers true. Only the handler's record of the cursor shows the box
  // was shown.
  EXPECT_TRUE(LoadPictureFile(folder.Path("bad.png"), &target, false, nullptr));
  // Inside the error box the cursor is the hourglass. Afterwards the I-beam set before the loads
  // is back.
  EXPECT_EQ(during, crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  EXPECT_EQ(shown, (std::vector<std::string>{folder.Path("pic.bmp"), folder.Path("bad.png")}));
}

TEST_F(PictureLoaderTest, DecoderErrorShowsTheDecodersTextAndAnswersTrue) {
  // A PNG whose IHDR checksum is wrong.
  WritePng(folder.Path("good.png"), 2, 2, {{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}});
  std::string bytes = ReadBytes(folder.Path("good.png"));
  // A PNG is laid out as an 8-byte signature, a 4-byte length, a 4-byte type and 13 bytes of IHDR
  // data, which comes to 29. Bytes 29 to 32 are therefore the IHDR CRC, and the XOR changes one of
  // them.
  bytes[29] ^= 0x55;  // inside the IHDR CRC
  WriteBytes(folder.Path("crc.png"), bytes);
  // The decoders' own message for it, straight from them.
  std::string expected;
  // The decoders are called directly to get their own message, so the expected box text does not
  // depend on their wording.
  try {
    EditableBitmapImage image;
    Veldaro::ReadAnyImageFile(folder.Path("crc.png"), image, nullptr, nullptr);
  } catch (const std::exception& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());

  TBitmap target;
  target.SetSize(7, 3);
  EXPECT_TRUE(LoadPictureFile(folder.Path("crc.png"), &target, false, nullptr));
  // The target keeps its 7×3 size, so a failed decode assigns nothing.
  EXPECT_EQ(target.Width(), 7);  // nothing assigned
  const auto log = MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, MessageBoxRecord::Box);
  EXPECT_EQ(log[0].owner, nullptr);
  // The box text is the quoted path followed by the decoder's message, in an owner-less OK box
  // captioned Error.
  EXPECT_EQ(log[0].text, "The picture \"" + folder.Path("crc.png") + "\" could not be read: " + expected);
  EXPECT_EQ(log[0].caption, "Error");
  EXPECT_EQ(log[0].flags, MB_OK);
  EXPECT_NE(TraceText().find("Load - End - Error"), std::string::npos);
  // No Hardcopy step is traced, because decoding stopped before it.
  EXPECT_EQ(TraceText().find("Hardcopy"), std::string::npos);
}

TEST_F(PictureLoaderTest, TraceStepsOfOurDecoders) {
  WritePng(folder.Path("p.png"), 1, 1, {{1, 2, 3, 255}});
  WriteBmp(folder.Path("b.gif"), 1, 1, {{1, 2, 3, 255}});
  TBitmap target;
  ASSERT_TRUE(LoadPictureFile(folder.Path("p.png"), &target, false, nullptr));
  std::string trace = TraceText();
  // The step names are searched with a leading tab, and they must appear in the order
  // Transparency, Hardcopy, Assign.
  const auto t = trace.find("\tTransparency"), h = trace.find("\tHardcopy"), a = trace.find("\tAssign");
  ASSERT_NE(t, std::string::npos);
  ASSERT_NE(h, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(t, h);
  EXPECT_LT(h, a);
  // A BMP content gets no transparency step.
  WriteBytes(folder.Path("plugins.log"), "");
  ASSERT_TRUE(LoadPictureFile(folder.Path("b.gif"), &target, false, nullptr));
  trace = TraceText();
  // The trace read after the BMP-content load holds no Transparency step but still holds Hardcopy.
  EXPECT_EQ(trace.find("Transparency"), std::string::npos);
  EXPECT_NE(trace.find("Hardcopy"), std::string::npos);
}

TEST_F(PictureLoaderTest, WithoutATargetTheLoadOnlyChecksTheFile) {
  WriteBmp(folder.Path("pic.bmp"), 2, 2, kFour);
  WritePng(folder.Path("pic.png"), 1, 1, {{1, 2, 3, 255}});
  // With a null target, an existing picture file answers true and a missing one answers false.
  EXPECT_TRUE(LoadPictureFile(folder.Path("pic.bmp"), nullptr, false, nullptr));
  EXPECT_TRUE(LoadPictureFile(folder.Path("pic.png"), nullptr, false, nullptr));
  EXPECT_FALSE(LoadPictureFile(folder.Path("gone.bmp"), nullptr, false, nullptr));
}

TEST_F(PictureLoaderTest, SystemPathsWithBackslashesAndOtherLetterCase) {
  std::filesystem::create_directories(folder.Folder() / "Images");
  WritePng(folder.Path("Images/Lamp.png"), 1, 1, {{1, 2, 3, 255}});
  TBitmap target;
  // The path uses backslashes and different letter case from the file on disk, yet it must still
  // find Images/Lamp.png.
  ASSERT_TRUE(LoadPictureFile(folder.Folder().string() + "\\IMAGES\\lamp.PNG", &target, false, nullptr));
  EXPECT_EQ(Pixel(target, 0, 0), Word(1, 2, 3, 255));
}

TEST_F(PictureLoaderTest, LoadWithImageLibraryFillsTheTarget) {
  WriteGif(folder.Path("g.gif"), 1, 1, {{40, 50, 60, 255}, {0, 0, 0, 255}}, {0}, -1);
  TBitmap target;
  LoadWithImageLibrary(folder.Path("g.gif"), &target);
  EXPECT_EQ(Pixel(target, 0, 0), Word(40, 50, 60, 255));
  // A missing file shows one error box captioned Error and leaves the 1-pixel target from the
  // previous load as it was.
  LoadWithImageLibrary(folder.Path("missing.gif"), &target);  // shown, nothing assigned
  EXPECT_EQ(target.Width(), 1);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].caption, "Error");
}

}  // namespace
}  // namespace picturetest
