/*
 * Follows text from font names to drawn pixels: names resolve to installed families, an HTML
 * subset is parsed into paragraphs of formatted runs, Pango lays these out, and fields report
 * sizes and line positions from the result. Most checks read the field's own numbers, and a few
 * render a Stage and look at pixels to confirm that the drawing agrees with them. Widths are
 * compared between two ways of getting them instead of being written down, but the family table
 * needs the Liberation, DejaVu and Roboto fonts installed. A field lays out lazily, so reading a
 * measure is what forces the work.
 */
#include <gtest/gtest.h>

#include <pango/pango.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Fonts.h"
#include "platform/display/HtmlText.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextEngine.h"
#include "platform/display/TextMeasurer.h"
#include "platform/runtime/Log.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::near;
using kel::test::Rgb;

namespace {
// Sets the family and size only. Callers add weight, alignment or colour to their own copy.
TextFormat arial(double size = 12) {
    TextFormat f;
    f.font = "Arial";
    f.size = size;
    return f;
}

// Columns of the frame where some pixel of the rows [top, bottom) is darker than the background.
std::pair<int, int> inkSpan(Stage& stage, int top, int bottom) {
    // The pixels come from the last drawn frame, so drawing has to come first.
    stage.render();
    // Both stay -1 when no dark pixel is found, so a lower bound on the left column also catches
    // text that was not drawn at all.
    int first = -1, last = -1;
    for (int x = 0; x < stage.stageWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (Rgb(stage.frame().getPixel(x, y)).r < 160) {
                // Columns are visited from left to right, so the first hit is kept and the last
                // one is overwritten. Only the red channel is compared, so red text would not
                // count as ink, nor do pale edge pixels of 160 and above.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}
}  // namespace

// Also run on the system's own fontconfig file (fonts_system_test), where a desktop's printing
// fonts claim "Helvetica", "Times" and "Courier" for themselves.
TEST(Fonts, classicNamesResolveToTheirMetricTwinsAndTheRestFallsBack) {
    // A list of names is tried from left to right, ignoring case and the blanks around commas.
    // "Nonesuch Sans, Helvetica Neue , Verdana" passes over two names that are not available and
    // ends at Verdana, drawn as DejaVu Sans. "Helvetica Neue" is not taken for Helvetica.
    struct Case {
        const char* asked;
        const char* family;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"helvetica", "Liberation Sans"},
                 {"Helvetica", "Liberation Sans"},
                 {"Times", "Liberation Serif"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Courier", "Liberation Mono"},
                 {"Courier New", "Liberation Mono"},
                 {"Verdana", "DejaVu Sans"},
                 {"LIBERATION MONO", "Liberation Mono"},
                 {"Droid Sans,Helvetica,Verdana", "Liberation Sans"},
                 {"Roboto,Helvetica Neue,Helvetica,Arial,Verdana", "Roboto"},
                 {"Nonesuch Sans, Helvetica Neue , Verdana", "DejaVu Sans"},
                 {"No Such Font", "DejaVu Sans"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Fonts::firstAvailable(c.asked), c.family) << c.asked;
        // What is drawn is the face given.
        TextFormat asked = arial(20), face = arial(20);
        asked.font = c.asked;
        face.font = c.family;
        // Exact equality is wanted here: both names have to lead to the same face, and a different
        // face would almost surely give this mix of letters and digits another width.
        EXPECT_EQ(TextMeasurer::width("Hamburgefonstiv 0123", asked), TextMeasurer::width("Hamburgefonstiv 0123", face))
            << c.asked;
    }
    EXPECT_TRUE(Fonts::isAvailable("dejavu sans"));
    // The list cases above rely on this: were Droid Sans installed, "Droid Sans,Helvetica,Verdana"
    // would stop at its first name.
    EXPECT_FALSE(Fonts::isAvailable("Droid Sans"));
    EXPECT_FALSE(Fonts::families().empty());
}

TEST(TextMeasurer, measuresTheSameTwiceAndAsAFieldShowsIt) {
    const double a = TextMeasurer::width("Participants (12)", arial(14));
    const double b = TextMeasurer::width("Participants (12)", arial(14));
    EXPECT_GT(a, 50);
    EXPECT_EQ(a, b);
    // Twice the size gives about twice the width. The factor 1.9 leaves room for advances that do
    // not scale exactly.
    EXPECT_GT(TextMeasurer::width("Participants (12)", arial(28)), 1.9 * a);
    TextFormat bold = arial(14);
    bold.bold = true;
    EXPECT_GT(TextMeasurer::width("Participants (12)", bold), a);
    EXPECT_EQ(TextMeasurer::width("", arial()), 0);

    TextField field;
    field.setDefaultTextFormat(arial(14));
    field.setText("Participants (12)");
    // The text width leaves out the box's margins, so it can be compared with the measurer
    // directly.
    EXPECT_DOUBLE_EQ(field.textWidth(), a);
    field.setScale(3);  // measuring does not depend on the scale
    // The text is set once more under the scale, so neither the scale nor a repeated set may
    // change the width.
    field.setText("Participants (12)");
    EXPECT_DOUBLE_EQ(field.textWidth(), a);
}

TEST(TextField, wrapsAtItsWidthAndGrowsDownward) {
    Stage stage(300, 300);
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setDefaultTextFormat(arial(12));
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setAutoSize(TextFieldAutoSize::Left);
    field.setWidth(200);
    field.setText("A long text that does not fit on one line of two hundred units, so it wraps.");
    EXPECT_GE(field.numLines(), 2);
    // The box keeps a margin of 2 on each side, so a width of 200 leaves 196 for the text. The
    // same margins above and below make up the 4 added to the text height.
    EXPECT_LE(field.textWidth(), 196);
    EXPECT_DOUBLE_EQ(field.width(), 200);  // the width stays, the height follows the text
    EXPECT_NEAR(field.height(), field.textHeight() + 4, 1e-9);
    // The drawn ink has to respect the margins too: columns 2 to 198 of a box that starts at 0.
    const auto [left, right] = inkSpan(stage, 0, int(field.height()));
    EXPECT_GE(left, 2);
    EXPECT_LE(right, 198);

    // Taken while the text is still wrapped, to compare with the height of the whole field once it
    // fits on one line.
    const double oneLine = field.getLineMetrics(0).height;
    field.setWidth(1000);
    EXPECT_EQ(field.numLines(), 1);
    EXPECT_NEAR(field.height(), oneLine + 4, 1e-9);
    // Only index 0 is valid after the widening. An index past the last line throws and does not
    // return empty metrics.
    EXPECT_THROW((void)field.getLineMetrics(1), std::out_of_range);
}

TEST(TextField, autoSizeKeepsTheChosenEdgeOrCentre) {
    // A value of -1 marks the position that is not checked in that mode. The box starts 100 wide
    // at x 100, so it spans 100 to 200 and its centre is 150.
    struct Case {
        TextFieldAutoSize mode;
        double centre, left;
    } cases[] = {{TextFieldAutoSize::Left, -1, 100}, {TextFieldAutoSize::Center, 150, -1}};
    for (const Case& c : cases) {
        TextField f;
        f.move(100, 0);
        f.setAutoSize(c.mode);
        f.setText("short");
        // The second text is wider than the first, so the box has to resize again without moving
        // the edge or centre it keeps.
        f.setText("a much longer label");
        if (c.left >= 0) {
            EXPECT_DOUBLE_EQ(f.x(), c.left);
        } else {
            EXPECT_NEAR(f.x() + f.width() / 2, c.centre, 1e-9);
        }
        EXPECT_NEAR(f.width(), f.textWidth() + 4, 1e-9);
    }
    // This field is never moved, so its box starts as 0 to 100. The right edge stays at 100 and x
    // becomes 100 minus the new width.
    TextField right;
    right.setAutoSize(TextFieldAutoSize::Right);
    right.setText("x");
    EXPECT_NEAR(right.x() + right.width(), 100, 1e-9);
}

// Setters only mark the layout stale: a field set up in one go reads as one read after every step.
TEST(TextField, aBatchOfSettersReadsAsIfEachHadLaidOut) {
    TextFormat bold;
    bold.bold = true;
    // The steps mix setters of the box with setters of the text and its format, as both feed the
    // layout. Their order matters: auto size is on before word wrap, so a late layout has to
    // account for what happened in between.
    const std::vector<std::function<void(TextField&)>> steps = {
        [](TextField& f) { f.setText("A label that wraps once the box is narrow enough"); },
        [](TextField& f) { f.setAutoSize(TextFieldAutoSize::Left); },
        [](TextField& f) { f.setWidth(120); },
        [](TextField& f) { f.setWordWrap(true); },
        [&](TextField& f) { f.setTextFormat(bold); },
        [](TextField& f) { f.setWidth(90); },
    };
    TextField stepwise, batch;
    for (const auto& step : steps) {
        // The height read after this step forces a layout each time, while the other field is
        // first read in the expectations below.
        step(stepwise);
        (void)stepwise.textHeight();
        step(batch);
    }
    EXPECT_EQ(batch.numLines(), stepwise.numLines());
    // Makes sure the text really wrapped, since the comparisons would prove little on a single
    // line.
    EXPECT_GE(batch.numLines(), 2);
    EXPECT_DOUBLE_EQ(batch.textWidth(), stepwise.textWidth());
    EXPECT_DOUBLE_EQ(batch.width(), stepwise.width());
    EXPECT_DOUBLE_EQ(batch.height(), stepwise.height());
    EXPECT_EQ(batch.caretBounds(), stepwise.caretBounds());
}

TEST(TextField, centredLinesSitInTheMiddleOfTheBox) {
    Stage stage(300, 50);
    auto& field = stage.addChild(std::make_unique<TextField>());
    TextFormat f = arial(16);
    f.align = TextAlign::Center;
    // Black ink falls well under the red threshold that inkSpan uses.
    f.color = 0x000000;
    field.setDefaultTextFormat(f);
    field.setWidth(300);
    field.setHeight(50);
    field.setText("Centred");
    const auto [left, right] = inkSpan(stage, 0, 50);
    // Glyphs do not fill their advance evenly on both sides, so the middle of the ink may be off
    // by a few pixels. The line's own position below has no such slack.
    EXPECT_NEAR((left + right) / 2.0, 150, 3);
    EXPECT_NEAR(field.getLineMetrics(0).x, 150 - field.textWidth() / 2, 1e-9);
}

TEST(TextField, htmlOutsideTheWhitelistShowsAsText) {
    TextField field;
    field.setMultiline(true);
    // Covers what is applied (the bold tag), what is decoded (known entities) and what stays as
    // typed (other tags, a lone "<", an unknown entity). The decoded "&lt;i&gt;" becomes the
    // characters "<i>" and is not read again as a tag.
    field.setHtmlText("<script>alert('x')</script><b>bold</b> &amp; &lt;i&gt; <a href='y'>link</a> 5 < 6 &bogus;");
    EXPECT_EQ(field.text(), "<script>alert('x')</script>bold & <i> <a href='y'>link</a> 5 < 6 &bogus;");
    // The layout takes the text as it stands and the formats as attributes: no mark-up to escape.
    const auto layout = TextEngine::layout(HtmlText::parse("<script>x</script><b>y</b>", arial())[0], std::nullopt);
    EXPECT_STREQ(pango_layout_get_text(layout.get()), "<script>x</script>y");
    // The attribute list belongs to the layout, but the iterator belongs to the caller and has to
    // be destroyed after the loop.
    PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout.get()));
    std::vector<std::pair<int, int>> weights;  // start of each range and its weight
    do {
        int start = 0, end = 0;
        pango_attr_iterator_range(it, &start, &end);
        // A range without a weight yields null and is left out, such as the open-ended one after
        // the last character. The cast holds because Pango stores a weight as a PangoAttrInt.
        if (const auto* w = reinterpret_cast<const PangoAttrInt*>(pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT)))
            weights.emplace_back(start, w->value);
    } while (pango_attr_iterator_next(it));
    pango_attr_iterator_destroy(it);
    // Pango counts in bytes: "<script>" is 8, "x" is 1 and "</script>" is 9, so the bold "y"
    // starts at 18.
    EXPECT_EQ(weights, (std::vector<std::pair<int, int>>{{0, PANGO_WEIGHT_NORMAL}, {18, PANGO_WEIGHT_BOLD}}));
}

TEST(HtmlText, parsesTheSubsetIntoRunsAndParagraphs) {
    // Breaks stand between paragraphs, not around them, so two paragraphs give one newline. "\r\n"
    // counts as a single break. Unclosed tags, stray closing tags and unusable attribute values
    // are tolerated and cost no text, while a tag that lacks its ">" stays as text.
    struct Case {
        const char* html;
        const char* plain;
    } cases[] = {
        {"Line one<br>line two", "Line one\nline two"},
        {"<p>a</p><p>b</p>", "a\nb"},
        {"x<P ALIGN='center'>y</P>", "x\ny"},
        {"caf&eacute; &#233;&#xE9; &rsquo;", "café éé \u2019"},
        {"a\r\nb\rc", "a\nb\nc"},
        {"<b>unclosed <i>tags", "unclosed tags"},
        {"</b>stray close", "stray close"},
        {"<font color=red>bad colour</font>", "bad colour"},
        {"<font face=\"Arial\" size=\"+4\"", "<font face=\"Arial\" size=\"+4\""},  // no closing ">"
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlText::toPlain(HtmlText::parse(c.html, {})), c.plain) << c.html;

    // The size "+4" is relative to the base format: 10 + 4 = 14 for "a" and "b". Closing the font
    // tag brings "c" back to 10, which makes three runs. The unclosed paragraph tag puts "d" in a
    // second paragraph with its own alignment.
    const auto p = HtmlText::parse("<font face='Arial' size='+4' color='#FF0000'>a<b>b</b></font>c<p align='right'>d",
                                   arial(10));
    // These two have to stop the test on failure, because the lines below index into both vectors.
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[0].runs.size(), 3u);
    EXPECT_EQ(*p[0].runs[0].format.size, 14);
    EXPECT_EQ(*p[0].runs[0].format.color, 0xFF0000u);
    EXPECT_TRUE(*p[0].runs[1].format.bold);
    EXPECT_EQ(*p[0].runs[2].format.size, 10);
    EXPECT_EQ(*p[1].format.align, TextAlign::Right);
    // Single-line fields ignore the breaks of the mark-up.
    EXPECT_EQ(HtmlText::toPlain(HtmlText::parse("a<br>b<p>c</p>", {}, false)), "abc");
}

TEST(HtmlText, keepsAtMostTheCharactersAskedFor) {
    // The limit counts characters of the resulting text, each newline included. "abc<br>def" comes
    // to 7, so a limit of 7 cuts nothing, 6 loses the "f", and 3 ends before the newline. A text
    // that fits exactly, even an empty one with a limit of 0, is not reported as cut.
    struct Case {
        const char* html;
        std::size_t max;
        const char* plain;
        bool cut;
    } cases[] = {
        {"abc<br>def", 7, "abc\ndef", false},
        {"abc<br>def", 6, "abc\nde", true},
        {"abc<br>def", 3, "abc", true},
        {"<br><br><br><br>", 2, "\n\n", true},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t", true},  // whole characters only
        {"<b>x</b>&eacute;<p>y</p>", 2, "x\xC3\xA9", true},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the parser has to write the flag
        // whether or not it cuts.
        bool cut = !c.cut;
        EXPECT_EQ(HtmlText::toPlain(HtmlText::parse(c.html, {}, true, c.max, &cut)), c.plain) << c.html << " " << c.max;
        EXPECT_EQ(cut, c.cut) << c.html << " " << c.max;
    }
    bool cut = false;
    // Plain text follows the same limit: "ab\ncd" has 5 characters and the first 4 are kept.
    EXPECT_EQ(HtmlText::toPlain(HtmlText::plain("ab\ncd", {}, 4, &cut)), "ab\nc");
    EXPECT_TRUE(cut);
}

// 16 MB of line breaks once made 2.5 GB of paragraphs and layouts.
TEST(TextField, textBeyondTheLayoutLimitIsDroppedWithAWarning) {
    std::vector<std::string> warnings;
    platform::runtime::setLogHook([&](platform::runtime::LogLevel level, std::string_view, const std::string& line) {
        if (level == platform::runtime::LogLevel::Warn) warnings.push_back(line);
    });
    std::string breaks;
    for (int i = 0; i < 1'000'000; ++i) breaks += "<br>";
    TextField field;
    field.setMultiline(true);
    field.setHtmlText(breaks);
    // Each break tag becomes one character, so the limit applies to the million newlines and not
    // to the bytes of mark-up.
    EXPECT_EQ(std::size_t(field.length()), TextField::kDefaultLayoutLimit);
    field.setLayoutLimit(5);
    field.setText(std::string(1'000'000, '\n'));
    EXPECT_EQ(field.length(), 5);
    // Five newlines separate six lines, the last of them empty.
    EXPECT_EQ(field.numLines(), 6);
    field.setText("four");
    // Replacing the empty range at 4 appends. With 4 of the 5 characters taken, only the leading
    // space of the new text fits.
    field.replaceText(4, 4, " more words");
    EXPECT_EQ(field.text(), "four ");
    // The hook refers to a local vector, so it has to go before the test returns. It is cleared
    // ahead of the assertion below, which can leave the function early.
    platform::runtime::setLogHook({});
    // One warning for each cut: the mark-up, the newlines and the replacement. Setting "four" fits
    // and adds none.
    ASSERT_EQ(warnings.size(), 3u);
    // The size reported is that of the input: 1,000,000 tags of 4 bytes.
    EXPECT_EQ(warnings[0], "a text of 4000000 bytes is cut to its first 50000 characters");
}

TEST(TextField, readsBackAsHtmlThatParsesToTheSameText) {
    TextField field;
    field.setMultiline(true);
    field.setDefaultTextFormat(arial(12));
    field.setHtmlText("<p align='center'><b>Bold</b> &amp; <font color='#00FF00'>green</font></p><p>2 &lt; 3</p>");
    const std::string html = field.htmlText();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Font, size and colour are written out even where they equal the field's default format.
    EXPECT_EQ(html.rfind("<P ALIGN=\"CENTER\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\"><B>Bold</B></FONT>", 0),
              0u)
        << html;
    // A "<" in the text has to be escaped again, or reading the result back could take it for
    // mark-up.
    EXPECT_NE(html.find("2 &lt; 3"), std::string::npos);
    // This field gets no default format of its own, so the font and size have to come from the
    // mark-up for the second output to match the first.
    TextField again;
    again.setMultiline(true);
    again.setHtmlText(html);
    EXPECT_EQ(again.text(), field.text());
    EXPECT_EQ(again.htmlText(), html);
}

TEST(TextField, formatsApplyToTheWholeTextAndShow) {
    Stage stage(200, 40);
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setWidth(200);
    field.setHeight(40);
    field.setText("MMMMMMMM");
    TextFormat red;
    red.color = 0xFF0000;
    red.size = 24;
    field.setTextFormat(red);
    EXPECT_EQ(field.getTextFormat().color, 0xFF0000u);
    EXPECT_EQ(field.getTextFormat().size, 24);
    stage.render();
    bool sawRed = false;
    // One row through the line of wide letters is enough. The tolerance accepts pixels that are
    // nearly full red.
    for (int x = 0; x < 200 && !sawRed; ++x)
        sawRed = near(stage.frame().getPixel(x, 20), {255, 0, 0}, 30);
    EXPECT_TRUE(sawRed);
    // The default format is for text set later.
    field.setText("plain");
    // setTextFormat changed only the text present at the time, so the new text is back to the
    // default black.
    EXPECT_EQ(field.getTextFormat().color, 0x000000u);
}

TEST(TextField, backgroundBorderAndClipToTheBox) {
    Stage stage(100, 60);
    auto& field = stage.addChild(std::make_unique<TextField>());
    field.setWidth(50);
    field.setHeight(20);
    field.setBackground(true);
    field.setBackgroundColor(0x0000FF);
    field.setBorder(true);
    field.setBorderColor(0xFF0000);
    field.setDefaultTextFormat(arial(40));
    field.setText("WWWWWW");  // taller and wider than the box
    // The text is black, the border red and the stage white, so each probe tells which of them was
    // drawn. Column 0 is the border, which has to lie over the background and the oversized text
    // with its exact colour.
    EXPECT_TRUE(near(kel::test::probe(stage, 0, 10), {255, 0, 0}, 0));
    // x 60 is past the width of 50, and y 40 below is past the height of 20. Letters that escaped
    // the clip would darken these points.
    EXPECT_TRUE(near(kel::test::probe(stage, 60, 10), {255, 255, 255}, 0));
    EXPECT_TRUE(near(kel::test::probe(stage, 20, 40), {255, 255, 255}, 0));
}

// The layout of many style runs grew with the square of their number ("<b>word</b> " repeated
// took 51 s at 48 KB): four times the runs take about four times as long, far from sixteen.
TEST(TextField, layoutGrowsLinearlyWithTheStyleRuns) {
    // Returns the best of three rounds, as interruptions by the system can only make a round
    // slower. Each round uses a new field, so no earlier layout is reused.
    const auto layoutMs = [](int units) {
        std::string html;
        for (int i = 0; i < units; ++i) html += "<b>word</b> ";
        double best = 1e300;
        for (int round = 0; round < 3; ++round) {
            TextField field;
            field.setMultiline(true);
            field.setWordWrap(true);
            field.setWidth(400);
            const auto start = std::chrono::steady_clock::now();
            field.setHtmlText(html);
            // This read is part of what is timed: without it the layout would stay pending and the
            // clock would miss it.
            EXPECT_GT(field.textHeight(), 0);
            best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    const double small = layoutMs(500), large = layoutMs(2000);
    // Linear growth gives a ratio near 4 and quadratic growth one near 16. The bound of 8 leaves
    // room for noise and still tells them apart.
    EXPECT_LT(large / small, 8.0) << small << " ms, then " << large << " ms";
}
