// Pictures and their drawing context, checked pixel by pixel.
#include <gtest/gtest.h>

#include "platform/desktop/Graphics.h"
#include "platform/desktop/QtAccess.h"
#include "tests/support/TempHome.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Pixels are compared with these by exact equality, so a blended edge pixel matches none of them.
// Text checked this way has to be drawn without smoothing.
const Color kWhite = RGB(255, 255, 255);
const Color kBlack = RGB(0, 0, 0);
const Color kRed = RGB(255, 0, 0);

// The set of pixels of colour c, as a string of rows ('#' for c, '.' else).
std::string Rows(Picture& p, Color c) {
  // A 3 by 1 picture gives four characters, since each row ends in a newline. Any other colour
  // shows as a dot, so a picture holding two drawn colours needs one call for each.
  std::string out;
  for (Int32 y = 0; y < p.Height(); ++y) {
    for (Int32 x = 0; x < p.Width(); ++x) out += p.GetGraphics().Pixel(x, y) == c ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Picture, StartsWhiteAt32Bits) {
  auto p = NewPicture(7, 5, 32);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Width(), 7);
  EXPECT_EQ(p->Height(), 5);
  EXPECT_EQ(p->Depth(), 32);
  EXPECT_EQ(Rows(*p, kWhite), "#######\n#######\n#######\n#######\n#######\n");
  EXPECT_FALSE(p->HasMask());
  // Asking with false leaves a picture without a mask as it is and answers nil. Passing true
  // creates the mask, as the mask test does.
  EXPECT_FALSE(p->Mask(false));
}

TEST(Picture, BadSizesGiveNilNotACrash) {
  EXPECT_FALSE(NewPicture(-1, 10));
  // This is 10,000,000,000 pixels, more than an Int32 can count, so a size worked out in 32 bits
  // would wrap round and could look acceptable.
  EXPECT_FALSE(NewPicture(100000, 100000));
  // Zero is a valid size, unlike a negative one: the picture exists and has a drawing context but
  // holds no pixels, so a read gives the default colour.
  auto empty = NewPicture(0, 10);
  ASSERT_TRUE(empty);
  empty->GetGraphics().FillRect(0, 0, 10, 10);  // nothing to draw on, nothing happens
  EXPECT_EQ(empty->GetGraphics().Pixel(0, 0), Color{});
}

TEST(Graphics, FillRectAndDrawRectCoverTheFrameworkExtent) {
  auto p = NewPicture(8, 6);
  Graphics& g = p->GetGraphics();
  g.ForeColor(kBlack);
  // Width and height count pixels: from (1, 1) the fill covers columns 1 to 3 and rows 1 to 2.
  g.FillRect(1, 1, 3, 2);
  EXPECT_EQ(Rows(*p, kBlack),
            "........\n"
            ".###....\n"
            ".###....\n"
            "........\n"
            "........\n"
            "........\n");
  auto q = NewPicture(8, 6);
  q->GetGraphics().ForeColor(kBlack);
  // The outline lies inside its extent. The last column is 2 + 5 - 1 = 6 and the last row 1 + 4 -
  // 1 = 4, where QPainter::drawRect given the same numbers and a one-pixel pen would reach column
  // 7 and row 5.
  q->GetGraphics().DrawRect(2, 1, 5, 4);
  EXPECT_EQ(Rows(*q, kBlack),
            "........\n"
            "..#####.\n"
            "..#...#.\n"
            "..#...#.\n"
            "..#####.\n"
            "........\n");
  // Empty and negative extents draw nothing; parts outside are clipped.
  q->GetGraphics().ForeColor(kRed);
  // Red sets these calls apart from the black outline already in the picture, so a stray pixel
  // from an empty extent would show in the last check.
  q->GetGraphics().FillRect(0, 0, 0, 5);
  q->GetGraphics().FillRect(0, 0, 5, -1);
  q->GetGraphics().DrawRect(0, 0, -3, 3);
  // Of the 100 by 100 extent, columns 6 to 7 and rows 4 to 5 remain. The outline's black corner at
  // (6, 4) is painted over too.
  q->GetGraphics().FillRect(6, 4, 100, 100);
  EXPECT_EQ(Rows(*q, kRed),
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "......##\n"
            "......##\n");
}

TEST(Graphics, DrawLineCoversBothEndsAndClips) {
  auto p = NewPicture(6, 6);
  Graphics& g = p->GetGraphics();
  g.ForeColor(kBlack);
  // Both end points belong to the line, so rows 0 to 3 give four pixels and not three.
  g.DrawLine(1, 0, 1, 3);      // vertical
  g.DrawLine(2, 5, 5, 5);      // horizontal
  g.DrawLine(5, 0, 3, 2);      // diagonal, drawn backwards
  // The line ends one column left of the picture. Row 4 must stay empty, which it would not if end
  // points were moved to the nearest edge instead of being clipped.
  g.DrawLine(-100, 4, -1, 4);  // wholly outside
  EXPECT_EQ(Rows(*p, kBlack),
            ".#...#\n"
            ".#..#.\n"
            ".#.#..\n"
            ".#....\n"
            "......\n"
            "..####\n");
  // A line far longer than the picture only walks the visible part.
  auto q = NewPicture(4, 1);
  q->GetGraphics().ForeColor(kBlack);
  // The ends are 4,000,000,000 columns apart, which an Int32 can't hold, so both the length and
  // the clipping need a wider type.
  q->GetGraphics().DrawLine(-2000000000, 0, 2000000000, 0);
  EXPECT_EQ(Rows(*q, kBlack), "####\n");
}

TEST(Graphics, PenSizeIsABlockBelowAndRightOfTheLine) {
  auto p = NewPicture(6, 5);
  Graphics& g = p->GetGraphics();
  g.ForeColor(kBlack);
  g.PenWidth(2);
  g.PenHeight(2);
  // Each point of the line is the top left corner of a 2 by 2 block. Points 1 to 3 on row 1
  // therefore cover columns 1 to 4 and rows 1 to 2.
  g.DrawLine(1, 1, 3, 1);
  EXPECT_EQ(Rows(*p, kBlack),
            "......\n"
            ".####.\n"
            ".####.\n"
            "......\n"
            "......\n");
  auto q = NewPicture(6, 6);
  q->GetGraphics().ForeColor(kBlack);
  q->GetGraphics().PenWidth(2);
  q->GetGraphics().PenHeight(2);
  // A thick pen grows inwards here: the right and bottom bands take columns and rows 4 to 5, not 5
  // to 6, which leaves a 2 by 2 hole in the middle.
  q->GetGraphics().DrawRect(0, 0, 6, 6);
  EXPECT_EQ(Rows(*q, kBlack),
            "######\n"
            "######\n"
            "##..##\n"
            "##..##\n"
            "######\n"
            "######\n");
}

TEST(Graphics, StateStaysBetweenCallsAndPixelsReadBack) {
  auto p = NewPicture(3, 3);
  Graphics& g = p->GetGraphics();
  g.TextFont("Times");
  g.TextSize(10);
  g.Bold(true);
  // The picture hands out one context, not a new one for each call. A reference kept by the caller
  // stays in step, and font settings last from one call to the next.
  EXPECT_EQ(&p->GetGraphics(), &g);
  EXPECT_EQ(p->GetGraphics().TextFont(), "Times");
  EXPECT_EQ(p->GetGraphics().TextSize(), 10);
  EXPECT_TRUE(p->GetGraphics().Bold());
  g.Pixel(1, 2, RGB(10, 20, 30));
  EXPECT_EQ(g.Pixel(1, 2), RGB(10, 20, 30));
  // The surface and the context work on the same pixels. A write through either one must be seen
  // by a read through the other, so both directions are checked.
  EXPECT_EQ(p->RGBSurface().Pixel(1, 2), RGB(10, 20, 30));
  p->RGBSurface().Pixel(0, 0, kRed);
  EXPECT_EQ(g.Pixel(0, 0), kRed);
  g.Pixel(-1, 0, kRed);  // outside: ignored
  // A read outside the picture answers the default colour instead of raising an exception.
  EXPECT_EQ(g.Pixel(5, 5), Color{});
}

TEST(Graphics, TextIsMeasuredAndDrawnInTheContextsFont) {
  auto p = NewPicture(200, 60);
  Graphics& g = p->GetGraphics();
  g.TextFont("Geneva");
  g.TextSize(10);
  const Double w = g.StringWidth("12.5");
  // The bounds are wide because glyph widths depend on the fonts of the machine the test runs on.
  EXPECT_GT(w, 10);
  EXPECT_LT(w, 40);
  g.TextSize(20);
  // Twice the size should give about twice the width; 1.5 leaves room for hinting and rounding.
  EXPECT_GT(g.StringWidth("12.5"), w * 1.5);
  // An empty text is still one line high.
  EXPECT_DOUBLE_EQ(g.StringHeight("", 0), g.StringHeight("x", 0));
  // The wrap width is just that of "one two", so the text breaks after its second word and takes
  // two lines.
  EXPECT_NEAR(g.StringHeight("one two one two", g.StringWidth("one two")), 2 * g.StringHeight("x", 0), 0.01);
  g.ForeColor(kBlack);
  // With this set, text comes out as QPainter draws it with smoothing off, which the layout test
  // compares pixel by pixel. The ink is then pure black and can be found by equality.
  g.UseOldRenderer(true);
  g.DrawString("Hi", 10, 30);
  // Drawn above the baseline, starting at x.
  bool ink = false;
  for (Int32 y = 0; y < 31; ++y)
    for (Int32 x = 10; x < 40; ++x) ink = ink || g.Pixel(x, y) == kBlack;
  EXPECT_TRUE(ink);
  // Column 9 is left out, so a glyph may reach one pixel to the left of x. The ASSERT stops at the
  // first bad pixel instead of reporting up to 540 of them.
  for (Int32 y = 0; y < 60; ++y)
    for (Int32 x = 0; x < 9; ++x) ASSERT_EQ(g.Pixel(x, y), kWhite);
}

TEST(Graphics, CondensedTextIsShortenedOnlyWhenAPixelTooWide) {
  auto draw = [](Double width, Boolean condense) {
    auto p = NewPicture(200, 30);
    Graphics& g = p->GetGraphics();
    g.TextFont("System");
    g.TextSize(11);
    g.UseOldRenderer(true);
    g.DrawString("Button 10", 5, 20, width, condense);
    return p;
  };
  auto same = [](const Ref<Picture>& a, const Ref<Picture>& b) {
    for (Int32 y = 0; y < 30; ++y)
      for (Int32 x = 0; x < 200; ++x)
        if (a->GetGraphics().Pixel(x, y) != b->GetGraphics().Pixel(x, y)) return false;
    return true;
  };
  auto probe = NewPicture(10, 10);
  probe->GetGraphics().TextFont("System");
  probe->GetGraphics().TextSize(11);
  // The width is measured with the same font and size that the lambda sets. A difference in either
  // would make the limits below meaningless.
  const Double w = probe->GetGraphics().StringWidth("Button 10");
  auto whole = draw(0, false);
  // Rounding down takes off less than one pixel: a text 52.4 wide gets 52, is 0.4 too wide, and
  // must still match the unlimited drawing.
  EXPECT_TRUE(same(draw(std::floor(w), true), whole));  // a fraction too wide: whole
  EXPECT_FALSE(same(draw(w - 8, true), whole));         // shortened, with an ellipsis
}

// The loops follow the size of a, so both pictures must have the same size for the answer to mean
// equality.
bool SamePixels(Picture& a, Picture& b) {
  for (Int32 y = 0; y < a.Height(); ++y)
    for (Int32 x = 0; x < a.Width(); ++x)
      if (a.GetGraphics().Pixel(x, y) != b.GetGraphics().Pixel(x, y)) return false;
  return true;
}

// An ordinary label is drawn as Qt draws its text; a text of megabytes is laid
// out only as far as it can show, and looks the same as a shorter text that
// still runs off the picture.
TEST(Graphics, TextIsLaidOutOnlyAsFarAsItCanShow) {
  // The return type is written out because a lambda would otherwise return by value, and the
  // drawing calls would then go to a copy of the context.
  auto setUp = [](Picture& p) -> Graphics& {
    Graphics& g = p.GetGraphics();
    g.TextFont("Geneva");
    g.TextSize(10);
    g.ForeColor(kBlack);
    g.UseOldRenderer(true);
    return g;
  };
  auto drawn = NewPicture(300, 40);
  setUp(*drawn).DrawString("Engine RPM", 4, 15);
  QImage want(300, 40, QImage::Format_RGB32);
  // A new QImage has undefined contents, so it is filled with the white that a new picture starts
  // with.
  want.fill(Qt::white);
  {
    // The painter has a block of its own so that it has finished before the image is read.
    QPainter p(&want);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    // The font comes from the context that drew the first picture, so both sides use the same one
    // and a difference can only lie in the drawing.
    p.setFont(qtaccess::Font(drawn->GetGraphics()));
    p.setPen(Qt::black);
    p.drawText(QPointF(4, 15), QStringLiteral("Engine RPM"));
  }
  EXPECT_TRUE(SamePixels(*drawn, *qtaccess::PictureFromImage(want)));

  const String huge = "Engine " + String(10 << 20, 'N');
  // 2000 characters are far more than 300 pixels can show, so both texts run off the right edge
  // and must look alike.
  const String shorter = huge.substr(0, 2000);
  auto draw = [&](const String& text) {
    auto p = NewPicture(300, 40);
    Graphics& g = setUp(*p);
    g.DrawString(text, 4, 15);
    g.DrawString(text, 4, 33, 200, true);
    return p;
  };
  qtaccess::LongestQStringForTesting(true);
  auto big = draw(huge);
  Graphics& g = big->GetGraphics();
  const Double width = g.StringWidth(huge);
  const Double height = g.StringHeight(huge, 100);
  // This is read after two drawings, one width and one height of the huge text, so each of these
  // uses is held to the limit.
  EXPECT_LE(qtaccess::LongestQStringForTesting(), qtaccess::kShownChars);
  EXPECT_TRUE(SamePixels(*big, *draw(shorter)));
  EXPECT_GT(width, 300);
  // Measuring stops at kShownChars characters. For a longer text the result is the width of that
  // first part, not of the whole.
  EXPECT_DOUBLE_EQ(width, g.StringWidth(huge.substr(0, qtaccess::kShownChars)));
  EXPECT_GT(height, 0);
}

TEST(Picture, MaskMakesBlackOpaqueAndWhiteTransparent) {
  auto src = NewPicture(3, 1);
  src->GetGraphics().ForeColor(kRed);
  src->GetGraphics().FillRect(0, 0, 3, 1);
  // The mask returned is the one the picture draws with, so later changes through this reference
  // need no call to hand it back.
  Ref<Picture> mask = src->Mask(true);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->GetGraphics().Pixel(0, 0), kBlack);  // a new mask is opaque
  mask->GetGraphics().Pixel(1, 0, kWhite);
  mask->GetGraphics().Pixel(2, 0, RGB(100, 100, 100));
  auto dst = NewPicture(3, 1);
  dst->GetGraphics().ForeColor(RGB(0, 0, 255));
  dst->GetGraphics().FillRect(0, 0, 3, 1);
  dst->GetGraphics().DrawPicture(src, 0, 0);
  EXPECT_EQ(dst->GetGraphics().Pixel(0, 0), kRed);            // black: opaque
  EXPECT_EQ(dst->GetGraphics().Pixel(1, 0), RGB(0, 0, 255));  // white: transparent
  const Color part = dst->GetGraphics().Pixel(2, 0);          // grey 100: 155/255 of red
  EXPECT_NEAR(part.Red, 155, 2);
  EXPECT_EQ(part.Green, 0);
  // Blue keeps the other 100/255 of its 255, which is 100. The tolerance of 2 is for rounding in
  // the blend.
  EXPECT_NEAR(part.Blue, 100, 2);
  // A change of the mask after drawing shows at the next draw.
  mask->GetGraphics().Pixel(0, 0, kWhite);
  // The blue fill clears the red left by the first draw; without it pixel 0 would still be red and
  // the new mask could not be seen.
  dst->GetGraphics().FillRect(0, 0, 3, 1);
  dst->GetGraphics().DrawPicture(src, 0, 0);
  EXPECT_EQ(dst->GetGraphics().Pixel(0, 0), RGB(0, 0, 255));
}

TEST(Picture, TransparentModeOneDropsWhitePixels) {
  auto src = NewPicture(2, 1);
  src->GetGraphics().Pixel(0, 0, kRed);  // pixel 1 stays white
  src->Transparent(1);
  auto dst = NewPicture(2, 1);
  dst->GetGraphics().ForeColor(kBlack);
  dst->GetGraphics().FillRect(0, 0, 2, 1);
  dst->GetGraphics().DrawPicture(src, 0, 0);
  EXPECT_EQ(dst->GetGraphics().Pixel(0, 0), kRed);
  // The white source pixel is skipped, so the black background shows through. No mask is set on
  // the source.
  EXPECT_EQ(dst->GetGraphics().Pixel(1, 0), kBlack);
}

TEST(Graphics, DrawPictureCopiesSourceRectanglesAndScales) {
  auto src = NewPicture(4, 4);
  src->GetGraphics().ForeColor(kBlack);
  src->GetGraphics().FillRect(2, 0, 2, 4);  // right half black
  auto dst = NewPicture(4, 4);
  // The target rectangle comes first, then the source rectangle: columns 2 to 3 of the source go
  // to columns 0 to 1.
  dst->GetGraphics().DrawPicture(src, 0, 0, 2, 4, 2, 0, 2, 4);  // the right half to the left
  EXPECT_EQ(Rows(*dst, kBlack), "##..\n##..\n##..\n##..\n");
  auto big = NewPicture(8, 8);
  // Without a source rectangle the whole picture is scaled. Source columns 2 to 3 land on 4 to 7,
  // and both points checked lie away from that seam, where scaling might blend.
  big->GetGraphics().DrawPicture(src, 0, 0, 8, 8);
  EXPECT_EQ(big->GetGraphics().Pixel(1, 1), kWhite);
  EXPECT_EQ(big->GetGraphics().Pixel(6, 6), kBlack);
  Ref<Picture> none;
  EXPECT_THROW(dst->GetGraphics().DrawPicture(none, 0, 0), NilObjectException);
  // A picture drawn into itself.
  src->GetGraphics().DrawPicture(src, 0, 1);
  EXPECT_EQ(src->GetGraphics().Pixel(3, 0), kBlack);
}

TEST(Picture, OpensJpegAndPngAndSavesPng) {
  const std::string dir = testsupport::FreshDir("pictures");
  QImage img(5, 4, QImage::Format_RGB32);
  img.fill(QColor(200, 10, 10));
  ASSERT_TRUE(img.save(QString::fromStdString(dir + "/a.jpg"), "JPEG", 100));
  auto jpeg = Picture::Open(dir + "/a.jpg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->Width(), 5);
  EXPECT_EQ(jpeg->Height(), 4);
  // JPEG loses a little even at quality 100, so the colour is compared with a tolerance.
  EXPECT_NEAR(jpeg->GetGraphics().Pixel(2, 2).Red, 200, 6);
  EXPECT_FALSE(jpeg->HasMask());

  QImage alpha(2, 1, QImage::Format_ARGB32);
  alpha.setPixel(0, 0, qRgba(0, 255, 0, 255));
  alpha.setPixel(1, 0, qRgba(0, 255, 0, 0));
  ASSERT_TRUE(alpha.save(QString::fromStdString(dir + "/b.png"), "PNG"));
  auto png = Picture::Open(dir + "/b.png");
  ASSERT_TRUE(png);
  ASSERT_TRUE(png->HasMask());
  // Alpha is turned round on loading: alpha 255 becomes black (opaque) in the mask, and alpha 0
  // becomes white.
  EXPECT_EQ(png->Mask(false)->GetGraphics().Pixel(0, 0), kBlack);
  EXPECT_EQ(png->Mask(false)->GetGraphics().Pixel(1, 0), kWhite);

  // A missing file and one that can't be decoded both answer nil, so callers test the result and
  // need no exception handler.
  EXPECT_FALSE(Picture::Open(dir + "/missing.jpg"));
  testsupport::WriteFile(dir + "/junk.jpg", "not a picture");
  EXPECT_FALSE(Picture::Open(dir + "/junk.jpg"));

  ASSERT_TRUE(jpeg->Save(dir + "/out.png"));
  auto back = Picture::Open(dir + "/out.png");
  ASSERT_TRUE(back);
  // PNG is lossless, so the saved picture must match the decoded JPEG exactly.
  EXPECT_EQ(back->GetGraphics().Pixel(1, 1), jpeg->GetGraphics().Pixel(1, 1));
  // Save reports failure by its result and does not create missing folders.
  EXPECT_FALSE(jpeg->Save(dir + "/no/such/folder/out.png"));
}

TEST(Graphics, FigureShapeFillsItsPolygon) {
  auto p = NewPicture(12, 8);
  FigureShape tri;
  // The points are relative to the place given to DrawObject. At (6, 2) the corners are (6, 6),
  // (10, 2) and (2, 2), a triangle pointing down. Two lines are enough, as the fill closes the
  // third side.
  tri.AddLine(0, 4, 4, 0);
  tri.AddLine(4, 0, -4, 0);
  tri.FillColor = kBlack;
  p->GetGraphics().DrawObject(tri, 6, 2);
  EXPECT_EQ(p->GetGraphics().Pixel(6, 3), kBlack);  // inside, under the apex row
  EXPECT_EQ(p->GetGraphics().Pixel(0, 0), kWhite);
  EXPECT_EQ(p->GetGraphics().Pixel(6, 7), kWhite);
}

}  // namespace
