/*
 * Covers the tool settings that carry a drawing style: the colour palette and how picks are kept
 * within it, the rounding and forcing of values in constructors, the tool type lookups and the
 * exchange of style with annotations. Style travels from a record through fromAnnotation into a
 * settings object and through applySettings into another record of the same kind. Two pieces of
 * static state are touched, the random source and the symbol type registry, and each is reset by
 * the test that uses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/sync/module/board/Records.h"
#include "core/sync/module/board/ToolAnnotationLineSettings.h"
#include "core/sync/module/board/ToolAnnotationMarkerSettings.h"
#include "core/sync/module/board/ToolAnnotationPencilSettings.h"
#include "core/sync/module/board/ToolAnnotationRichTextSettings.h"
#include "core/sync/module/board/ToolAnnotationShapeSettings.h"
#include "core/sync/module/board/ToolAnnotationSymbolSettings.h"
#include "core/sync/module/board/ToolType.h"
#include "platform/runtime/Random.h"

using core::sync::module::board::Annotation;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::LineAnnotation;
using core::sync::module::board::MarkerAnnotation;
using core::sync::module::board::PencilAnnotation;
using core::sync::module::board::RichTextAnnotation;
using core::sync::module::board::ShapeAnnotation;
using core::sync::module::board::SymbolAnnotation;
using core::sync::module::board::SymbolType;
using core::sync::module::board::ToolAnnotationLineSettings;
using core::sync::module::board::ToolAnnotationMarkerSettings;
using core::sync::module::board::ToolAnnotationPencilSettings;
using core::sync::module::board::ToolAnnotationRichTextSettings;
using core::sync::module::board::ToolAnnotationSettings;
using core::sync::module::board::ToolAnnotationShapeSettings;
using core::sync::module::board::ToolAnnotationSymbolSettings;
using core::sync::module::board::ToolType;
using kel::test::build;
using kel::test::changedNames;
using kel::test::Fields;
using platform::runtime::Random;
using Names = std::vector<std::string>;

namespace {

// Gives the differently typed fromAnnotation functions one common signature, so that a table can
// hold them as function pointers. The static_cast is unchecked: Kind has to be the real type of
// the annotation passed in.
template <class Settings, class Kind>
std::unique_ptr<ToolAnnotationSettings> settingsOf(const Annotation& annotation) {
    return std::make_unique<Settings>(Settings::fromAnnotation(static_cast<const Kind&>(annotation)));
}

TEST(ToolSettingsTest, thePaletteRunsGreenFastestThenRedThenBlue) {
    const auto palette = ToolAnnotationSettings::palette();
    ASSERT_EQ(palette.size(), 216u);
    // Each channel moves in steps of 0x33. Green takes 6 steps, then red moves on, and blue
    // follows after 18 entries, since red covers just 0x00 to 0x66 in the first half and 0x99 to
    // 0xFF in the second. So 107 = 5 × 18 + 2 × 6 + 5 is 0x66FFFF, and 108 starts over with red
    // 0x99.
    const std::vector<std::pair<int, std::uint32_t>> cases{{0, 0x000000}, {1, 0x003300},  {5, 0x00FF00},
                                                           {6, 0x330000}, {18, 0x000033}, {107, 0x66FFFF},
                                                           {108, 0x990000}, {215, 0xFFFFFF}};
    for (const auto& [index, color] : cases) EXPECT_EQ(palette[index], color) << index;
    // A set drops duplicates, so a size of 216 = 6 × 6 × 6 proves that no colour occurs twice.
    EXPECT_EQ(std::set<std::uint32_t>(palette.begin(), palette.end()).size(), 216u);
}

TEST(ToolSettingsTest, colourPicks) {
    EXPECT_EQ(ToolAnnotationMarkerSettings::getColor(), 0xFAF100u);
    EXPECT_EQ(ToolAnnotationMarkerSettings::getColor(2), 0xFD7DE6u);
    EXPECT_EQ(ToolAnnotationMarkerSettings::getColor(9), 0x2CC7ECu);
    // A negative index falls back to the first colour, the same one that a marker gets without an
    // argument.
    EXPECT_EQ(ToolAnnotationMarkerSettings::getColor(-7), 0xFAF100u);
    // Past the end the last palette colour is taken, and below zero the first.
    EXPECT_EQ(ToolAnnotationPencilSettings::getColor(300), 0xFFFFFFu);
    EXPECT_EQ(ToolAnnotationPencilSettings::getColor(-7), 0x000000u);
    EXPECT_EQ(ToolAnnotationLineSettings::getColor(108), 0x990000u);

    // Index = round(r × 216), kept within the palette.
    const std::vector<std::pair<double, std::uint32_t>> draws{
        {0.0, 0x000000}, {0.002, 0x000000}, {0.0024, 0x003300}, {0.5, 0x990000}, {0.9999, 0xFFFFFF}};
    // Traced: 0.002 × 216 = 0.43 gives 0, 0.0024 × 216 = 0.52 gives 1, and 0.5 × 216 = 108. 0.9999
    // × 216 = 215.98 rounds to 216, one past the end, and is held at 215.
    for (const auto& [r, color] : draws) {
        Random::setSource([r = r] { return r; });
        EXPECT_EQ(ToolAnnotationShapeSettings::getColor(), color) << r;
    }
    // The source is static and would go on returning the loop's last value, so it is replaced
    // before the 200 draws below and before other tests run.
    Random::setSource({});
    const auto palette = ToolAnnotationSettings::palette();
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(std::find(palette.begin(), palette.end(), ToolAnnotationSymbolSettings::getColor()), palette.end());
}

TEST(ToolSettingsTest, constructorsKeepWholeWeightsAndTheHighlighterItsGeneralAlphaAtOne) {
    const ToolAnnotationMarkerSettings marker(0.3, 0xFF0000, 0.5, 12);
    // The general alpha of 0.3 is dropped in favour of 1; the highlighter's transparency lives in
    // its stroke alpha, which keeps the 0.5 it was given.
    EXPECT_EQ(marker.alpha(), 1);
    EXPECT_EQ(marker.strokeColor(), 0xFF0000u);
    EXPECT_EQ(marker.strokeAlpha(), 0.5);
    EXPECT_EQ(marker.strokeWeight(), 12u);
    EXPECT_EQ(marker.type(), ToolType::MARKER);
    // Weights are cut to whole numbers, not rounded, so 2.9 becomes 2. A negative weight becomes 0
    // and does not wrap round to a huge unsigned value.
    EXPECT_EQ(ToolAnnotationLineSettings(1, 1, 0, 1, 2.9).strokeWeight(), 2u);
    EXPECT_EQ(ToolAnnotationPencilSettings(1, 0, 1, -3).strokeWeight(), 0u);
}

TEST(ToolSettingsTest, toolTypeKeysAndFallbacks) {
    EXPECT_EQ(ToolType::fromString("RICHTEXT"), 12u);
    EXPECT_EQ(ToolType::fromString("null"), ToolType::SELECTION);
    // Neither 18 nor 0 is a tool value. Without a second argument the result is SELECTION; with
    // one, that argument is the fallback.
    EXPECT_EQ(ToolType::fromValue(18), ToolType::SELECTION);
    EXPECT_EQ(ToolType::fromValue(0, 5), 5u);
    EXPECT_EQ(ToolType::toString(ToolType::SEND_TO_BACK), "sendToBack");
    EXPECT_EQ(ToolType::length(), 17u);
}

TEST(ToolSettingsTest, settingsMadeFromAnAnnotationCarryItsLook) {
    Fields f;
    f.strokeAlpha = 0.4;
    const auto line =
        ToolAnnotationLineSettings::fromAnnotation(static_cast<LineAnnotation&>(*build(AnnotationType::LINE, f)));
    // A line's settings do not take over the record's stroke alpha: 0.4 goes in and 1 comes out,
    // while the colour is kept.
    EXPECT_EQ(line.strokeAlpha(), 1);
    EXPECT_EQ(line.strokeColor(), f.strokeColor);

    f.alpha = 0.6, f.color = 0xFAF100, f.size = 12;
    const auto marker =
        ToolAnnotationMarkerSettings::fromAnnotation(static_cast<MarkerAnnotation&>(*build(AnnotationType::MARKER, f)));
    // The record's own alpha of 0.6 moves to the stroke alpha and its size of 12 to the stroke
    // weight, leaving the general alpha at 1.
    EXPECT_EQ(marker.alpha(), 1);
    EXPECT_EQ(marker.strokeColor(), 0xFAF100u);
    EXPECT_EQ(marker.strokeAlpha(), 0.6);
    EXPECT_EQ(marker.strokeWeight(), 12u);
}

// Settings made from a highlighter, pencil, shape, rich text or symbol give its look back to a
// record of the same kind styled otherwise; the geometry stays. A line's stroke alpha becomes 1.
TEST(ToolSettingsTest, settingsTakenFromOneRecordAndAppliedToAnotherRoundTrip) {
    // The type has to be registered before settings are taken from the symbol record, because they
    // hold the registered object and not just its id.
    const auto star = SymbolAnnotation::addSymbolType(std::make_shared<SymbolType>("star", nullptr, true, 0, 0));
    Fields look;
    look.alpha = 0.6, look.color = 0x123456, look.size = 7, look.shapeType = 3, look.borderColor = 1;
    look.borderAlpha = 0.3, look.fillColor = 2, look.fillAlpha = 0.7, look.strokeWeight = 4, look.borderWeight = 5;
    look.backgroundColor = 3, look.backgroundAlpha = 0.2, look.tint = 0x00FF00, look.frame = 2;
    look.lineType = 3, look.strokeColor = 9, look.strokeAlpha = 0.4;
    Fields other;
    // The target differs in position and geometry as well as in style, which shows whether
    // applying settings touches more than the style.
    other.x = 99, other.points = {{1, 1}}, other.width = 5, other.boxWidth = 7, other.html = "x";
    other.end = {3, 3};

    struct Case {
        std::uint32_t kind;
        std::unique_ptr<ToolAnnotationSettings> (*from)(const Annotation&);
        Names expected;
    };
    const std::vector<Case> cases{
        {AnnotationType::MARKER, &settingsOf<ToolAnnotationMarkerSettings, MarkerAnnotation>, {}},
        {AnnotationType::PENCIL, &settingsOf<ToolAnnotationPencilSettings, PencilAnnotation>, {}},
        {AnnotationType::SHAPE, &settingsOf<ToolAnnotationShapeSettings, ShapeAnnotation>, {}},
        {AnnotationType::RICHTEXT, &settingsOf<ToolAnnotationRichTextSettings, RichTextAnnotation>, {}},
        {AnnotationType::SYMBOL, &settingsOf<ToolAnnotationSymbolSettings, SymbolAnnotation>, {}},
        {AnnotationType::LINE, &settingsOf<ToolAnnotationLineSettings, LineAnnotation>, {"strokeAlpha"}},
    };
    // For each kind, the settings of a styled source are applied to a target with another look,
    // and the properties that still differ are listed. Once geometry is left out, the list must
    // match the expected names.
    for (const auto& c : cases) {
        const auto source = build(c.kind, look);
        const auto settings = c.from(*source);
        auto target = build(c.kind, other);
        ASSERT_TRUE(target->applySettings(*settings)) << AnnotationType::toString(c.kind);
        auto properties = source->comparePropertiesWith(*target);
        ASSERT_TRUE(properties);
        Names names(properties.value().begin(), properties.value().end());
        // The geometry of the target stays.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) {
                                       return n == "coordinates" || n == "width" || n == "html" || n == "endPoint";
                                   }),
                    names.end());
        EXPECT_EQ(names, c.expected) << AnnotationType::toString(c.kind);
        // The position is checked by itself, since the expected names say nothing about it.
        EXPECT_EQ(target->x(), 99);
    }
    const auto symbol = build(AnnotationType::SYMBOL, look);
    EXPECT_EQ(ToolAnnotationSymbolSettings::fromAnnotation(static_cast<const SymbolAnnotation&>(*symbol)).symbolType(),
              star);
    SymbolAnnotation::removeAllSymbolTypes();
}

TEST(ToolSettingsTest, settingsOfAnotherToolOrWithoutSymbolTypeAreRefused) {
    auto pencil = build(AnnotationType::PENCIL);
    // The copy taken beforehand shows that a refusal leaves the pencil wholly unchanged, not half
    // styled.
    const auto before = pencil->copy();
    const auto refused = pencil->applySettings(ToolAnnotationMarkerSettings(1, 0x00FF00, 0.2, 9));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("applySettings"), std::string::npos);
    EXPECT_EQ(changedNames(*before, *pencil), Names{});

    auto symbol = build(AnnotationType::SYMBOL);
    // The tool matches here, but settings built from these two arguments name no symbol type, and
    // that alone is enough for a refusal.
    EXPECT_FALSE(symbol->applySettings(ToolAnnotationSymbolSettings(1, 5)));
    // Kinds without tool settings take nothing and report no error.
    auto text = build(AnnotationType::TEXT);
    EXPECT_TRUE(text->applySettings(ToolAnnotationLineSettings()));
}

}  // namespace
