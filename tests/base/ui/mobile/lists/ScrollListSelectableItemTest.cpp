/*
 * Checks one selectable row by itself, outside a list. The row is built with a normal and a
 * selected skin, is fed data records, and has its label field and background read back. One test
 * fits a long label on two kinds of device, the other sends records without usable text and then
 * selects the row twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ListRows.h"
#include "base/ui/UiFixture.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/lists/ScrollListSelectableItem.h"
#include "platform/host/Host.h"

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ScrollListSelectableItem;

namespace {

class ScrollListSelectableItemTest : public kel::test::UiFixture {
protected:
    static std::unique_ptr<ScrollListSelectableItem> row(double width = 300, double height = 50) {
        return std::make_unique<ScrollListSelectableItem>(
            base::geom::Size(width, height), GraphicClass::of<kel::test::RowSkin>(),
            GraphicClass::of<kel::test::RowSelectedSkin>(), TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 18, 0xFFFFFF));
    }
    static platform::Value labelled(const std::string& label) { return platform::Value::object({{"label", label}}); }
};

}  // namespace

TEST_F(ScrollListSelectableItemTest, aLongLabelEndsInDotsAndLeaves42PixelsFreeAtTheRight) {
    struct Case {
        platform::host::HostSettings::Device device;
        double labelX;
    };
    // Only the left edge depends on the device; the right edge stays put, so the field is 12 - 5 =
    // 7 pixels wider on the phone.
    for (const Case c : {Case{platform::host::HostSettings::Device::Tablet, 12},
                         Case{platform::host::HostSettings::Device::Phone, 5}}) {
        platform::host::HostSettings settings;
        settings.device = c.device;
        // Host settings are global, so they are set before the row is made and filled.
        platform::host::Host::get().configure(settings);
        auto r = row();
        r->setData(labelled("A label much longer than the row may show on one line, cut before its end"));
        const auto& label = *r->labelField();
        EXPECT_EQ(label.x(), c.labelX);
        EXPECT_DOUBLE_EQ(label.x() + label.width(), 300 - ScrollListSelectableItem::kRightMargin);
        EXPECT_EQ(label.text().substr(label.text().size() - 3), "...");
        // Ending in dots does not prove a fit; the shortened text, dots included, must also
        // measure within the field.
        EXPECT_LE(label.textWidth(), label.width());
        EXPECT_EQ(r->height(), 50);  // the background's, whatever the label does
    }
}

TEST_F(ScrollListSelectableItemTest, aRecordWithoutALabelKeepsTheTextAndSelectingSwapsTheSkinOnce) {
    auto r = row();
    r->setData(labelled("Week 12"));
    // No label key at all here, an empty label below: both leave the earlier text standing.
    r->setData(platform::Value::object({{"data", 3}}));
    EXPECT_EQ(r->labelField()->text(), "Week 12");
    r->setData(labelled(""));
    EXPECT_EQ(r->labelField()->text(), "Week 12");

    EXPECT_TRUE(GraphicClass::of<kel::test::RowSkin>().isInstance(r->background()));
    r->selectItem();
    // Kept to compare by address: a second skin of the same class would pass the class check yet
    // fail this one.
    const base::ui::UISprite* selectedBg = r->background();
    EXPECT_TRUE(GraphicClass::of<kel::test::RowSelectedSkin>().isInstance(selectedBg));
    EXPECT_EQ(selectedBg->width(), 300);
    r->selectItem();
    EXPECT_EQ(r->background(), selectedBg);
    r->unselectItem();
    EXPECT_TRUE(GraphicClass::of<kel::test::RowSkin>().isInstance(r->background()));
    EXPECT_FALSE(r->selected());
}
