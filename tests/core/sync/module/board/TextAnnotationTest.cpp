/*
 * Draws plain and rich text annotations into a holder and checks the resulting text field: its
 * size, position, format and content, with pixel probes for ink, border and background. Plain text
 * wraps at a fixed width and takes its height from its lines; rich text has a fixed box, and its
 * text area is what padding and border leave over. Plain text setters change the field that an
 * earlier draw made, so they fail on an empty holder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Page.h"
#include "core/sync/module/board/RichTextAnnotation.h"
#include "core/sync/module/board/TextAnnotation.h"
#include "platform/display/Probe.h"

using core::sync::module::board::AnnotationHolder;
using core::sync::module::board::RichTextAnnotation;
using core::sync::module::board::TextAnnotation;
using kel::test::near;
using kel::test::probe;
using platform::display::TextField;

namespace {

// Long enough to need more than one line at size 12 in a box 200 wide, which the wrapping checks
// rely on.
const std::string kLong =
    "Une annotation assez longue pour passer sur plusieurs lignes dans une boite de deux cents unites.";

TextAnnotation text(std::string value, std::uint32_t color = 0, std::uint32_t size = 12, double width = 200) {
    return TextAnnotation("a_2", 10, 10, 1, 1, 0, 1, color, size, width, false, std::move(value));
}

class TextDrawing : public kel::test::Page {
protected:
    // The page must reach beyond the text box: from x 10 with width 200 the box ends at 210, and a
    // probe at 212 still has to hit the page.
    TextDrawing() : Page(320, 240) {}
};

// Wrapped at the box's width, as high as the text needs, from the holder's origin.
TEST_F(TextDrawing, textBoxWrapsAtItsWidthAndGrowsDownward) {
    drawn(text("Bonjour"));
    const TextField* one = holder->text();
    ASSERT_NE(one, nullptr);
    // The height of one line including both gutters, read before the holder is drawn again; it
    // serves as the unit for the longer text.
    const double lineHeight = one->height();

    drawn(text(kLong));
    const TextField* field = holder->text();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(holder->numChildren(), 1u);
    EXPECT_DOUBLE_EQ(field->width(), 200);
    EXPECT_GT(field->numLines(), 1);
    // The gutters count once per field, not once per line. With line height h and gutter g, three
    // lines give 3 × (h - 2g) + 2g. The tolerance is one unit per line.
    EXPECT_NEAR(field->height(), field->numLines() * (lineHeight - 2 * TextField::kGutter) + 2 * TextField::kGutter,
                field->numLines());
    EXPECT_EQ(field->x(), 0);
    EXPECT_EQ(field->y(), 0);
    EXPECT_EQ(field->getTextFormat().font, "Arial");
    // Ink below the first line, none right of the box.
    bool below = false;
    // The scan starts under the first line and counts a pixel as ink when its lowest byte is under
    // 100, which black text on the white page reaches and paler edge pixels may not.
    for (int y = 10 + int(lineHeight); y < 10 + int(field->height()); ++y)
        for (int x = 10; x < 210; ++x) below = below || (probe(stage, x, y) & 0xFF) < 100;
    EXPECT_TRUE(below);
    for (int y = 10; y < 10 + int(field->height()); y += 2) EXPECT_TRUE(near(probe(stage, 212, y), {255, 255, 255}, 0));
}

TEST_F(TextDrawing, textIsShownAsItStands) {
    const std::string raw = "<b>gras</b> & <a href='http://x'>lien</a> <img src='y'>";
    drawn(text(raw));
    EXPECT_EQ(holder->text()->text(), raw);
}

TEST_F(TextDrawing, colourSizeWidthAndTextApplyToTheShownField) {
    auto t = text(kLong);
    drawn(t);
    TextField* field = holder->text();
    const double before = field->height();

    // The record takes all its new values at once, but each setter below applies just its own part
    // to the field.
    t.setProperties(0xFF0000, 20, 260, true, kLong);
    ASSERT_TRUE(t.setColor(*holder));
    ASSERT_TRUE(t.setSize(*holder));
    ASSERT_TRUE(t.setFixedBox(*holder));
    EXPECT_EQ(holder->text(), field);
    EXPECT_EQ(field->getTextFormat().color, 0xFF0000u);
    EXPECT_EQ(field->getTextFormat().size, 20);
    EXPECT_EQ(field->getTextFormat().font, "Arial");
    // Measured before setWidth, so the growth comes from size 20 alone; the wider box of 260 would
    // work against it.
    EXPECT_GT(field->height(), before);

    ASSERT_TRUE(t.setWidth(*holder));
    EXPECT_DOUBLE_EQ(field->width(), 260);
    t.setProperties(0xFF0000, 20, 260, true, "Court");
    ASSERT_TRUE(t.setText(*holder));
    // Text set later takes the new colour and size too.
    EXPECT_EQ(field->text(), "Court");
    EXPECT_EQ(field->getTextFormat().color, 0xFF0000u);
    EXPECT_EQ(field->getTextFormat().size, 20);
    EXPECT_EQ(field->numLines(), 1);
}

TEST_F(TextDrawing, updatesNeedADrawnField) {
    const auto t = text("x");
    EXPECT_FALSE(t.setColor(*holder));
    EXPECT_FALSE(t.setSize(*holder));
    EXPECT_FALSE(t.setWidth(*holder));
    EXPECT_FALSE(t.setText(*holder));
}

// The box stands at (20, 20) with a blue border and a yellow background; by default the background
// is fully transparent.
RichTextAnnotation richText(std::uint32_t width, std::uint32_t height, std::uint32_t borderWeight, double borderAlpha,
                            double backgroundAlpha = 0, std::string html = "<P>bonjour</P>") {
    return RichTextAnnotation("r_1", 20, 20, 1, 1, 0, 1, 0x0000FF, borderAlpha, borderWeight, 0xFFFF00,
                              backgroundAlpha, width, height, std::move(html));
}

struct Layout {
    std::uint32_t width, height, borderWeight;
    double borderAlpha;
    double x, y, textWidth, textHeight;
};

// The page fixture is already a test class, so the parameters come in through WithParamInterface
// and not through TestWithParam, which would bring in a second test base.
class RichTextLayoutTest : public kel::test::Page, public ::testing::WithParamInterface<Layout> {};

// Inside the padding of 4 and, when the border shows, its weight; centred, rounded halves up.
TEST_P(RichTextLayoutTest, textAreaIsCentredInsidePaddingAndBorder) {
    const Layout& l = GetParam();
    drawn(richText(l.width, l.height, l.borderWeight, l.borderAlpha));
    const TextField* field = holder->text();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->x(), l.x);
    EXPECT_EQ(field->y(), l.y);
    EXPECT_EQ(field->width(), l.textWidth);
    EXPECT_EQ(field->height(), l.textHeight);
}

// The border weight is taken off once per dimension, not once per side. 100 wide with weight 2
// gives 100 - 8 - 2 = 90, placed at (100 - 90) / 2 = 5. 101 wide with weight 3 also gives 90, and
// the offset 5.5 becomes 6. A transparent or zero-weight border takes nothing: 100 - 8 = 92 at 4.
INSTANTIATE_TEST_SUITE_P(Boxes, RichTextLayoutTest,
                         ::testing::Values(Layout{100, 40, 2, 1, 5, 5, 90, 30}, Layout{100, 40, 2, 0, 4, 4, 92, 32},
                                           Layout{101, 41, 3, 1, 6, 6, 90, 30}, Layout{100, 40, 0, 1, 4, 4, 92, 32}));

using RichTextDrawing = kel::test::Page;

TEST_F(RichTextDrawing, boxDrawsItsBorderAndBackgroundOnlyWhenTheyShow) {
    // With no border and no background the graphics stay empty and so have no bounds, but the text
    // field is still made.
    drawn(richText(100, 40, 0, 0));
    EXPECT_FALSE(holder->graphics().bounds());
    EXPECT_NE(holder->text(), nullptr);

    drawn(richText(100, 40, 2, 1, 0.5));
    // The border on the edge, the background inside, half the yellow over the page.
    EXPECT_TRUE(near(probe(stage, 20, 40), {0, 0, 255}));
    // Yellow has no blue, so at half alpha over white the blue channel falls from 255 to about 128
    // while red and green stay full.
    EXPECT_TRUE(near(probe(stage, 110, 25), {255, 255, 128}));
}

TEST_F(RichTextDrawing, fieldIsMadeOnceAndShowsTheHtmlSubsetOnly) {
    drawn(richText(200, 60, 1, 1, 0, "<P>un <B>gras</B></P>"));
    const TextField* field = holder->text();
    drawn(richText(200, 60, 1, 1, 0, "<P><A HREF='http://x'>lien</A><IMG SRC='y'></P>"));
    // Unlike a new stamp style, a second rich text draw keeps the same field and only replaces its
    // content.
    EXPECT_EQ(holder->text(), field);
    EXPECT_EQ(holder->numChildren(), 1u);
    // Links and pictures are not mark-up of text fields: they stay text.
    EXPECT_EQ(field->text(), "<A HREF='http://x'>lien</A><IMG SRC='y'>");
}

}  // namespace
