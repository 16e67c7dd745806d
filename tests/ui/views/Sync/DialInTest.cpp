/*
 * Checks the dial-in help at two levels: the text functions that turn a list of phone numbers into
 * entries and tel addresses, and the module that shows them as numbered steps with the PINs. The
 * text functions run on plain strings, from a table of inputs with the expected numbers, labels
 * and links. The module tests share a fixture that puts a module on a stage and records the
 * addresses it asks the desktop to open, so no real call is placed. They follow the same data from
 * the raw inputs through the steps and their texts to the click that dials, and also cover missing
 * data and the height shown in a short space.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/views/ScreenContext.h"
#include "core/sync/activity/EAudioType.h"
#include "platform/host/DesktopOpener.h"
#include "platform/input/MouseEvent.h"
#include "support/LogCapture.h"
#include "ui/views/Sync/DialIn.h"
#include "ui/views/Sync/PhoneNumbersModule.h"
#include "ui/views/activities/LanguageScope.h"

namespace kel::test {
namespace {

using ui::views::Sync::PhoneNumbersModule;
namespace dialin = ui::views::Sync::dialin;
using Lines = std::vector<std::string>;
using EAudioType = core::sync::activity::EAudioType;

TEST(DialInTest, ParsesDecodesAndDropsWhatCannotBeDialled) {
    struct Case {
        const char* name;
        const char* text;
        // The three lists run in parallel: the same index in each belongs to the same entry. A
        // dropped entry is missing from all three.
        Lines numbers, labels, links;
    };
    const Case cases[] = {
        {"order", "+1 514 555 0100|Montr%E9al,1-800-555-0199|Sans%20frais",
         {"+1 514 555 0100", "1-800-555-0199"}, {"Montréal", "Sans frais"},
         {"tel://+15145550100", "tel://1-800-555-0199"}},
        {"16-bit escape", "5550100|Montr%u00E9al", {"5550100"}, {"Montréal"}, {"tel://5550100"}},
        {"lone % and bad digits stay", "5550100|100%,5550101|%zz%u12", {"5550100", "5550101"}, {"100%", "%zz%u12"},
         {"tel://5550100", "tel://5550101"}},
        {"blank after a comma stays", "5550100|A, 5550101|B", {"5550100", " 5550101"}, {"A", "B"},
         {"tel://5550100", "tel://5550101"}},
        {"no bar: no label", "5550100", {"5550100"}, {""}, {"tel://5550100"}},
        {"pound sign encoded", "5550100#12|Poste", {"5550100#12"}, {"Poste"}, {"tel://5550100%2312"}},
        {"markup and schemes dropped",
         "<a href=x>5550100</a>|A,javascript:alert(1)|B,555 CALL NOW|C,5550100&x|D,+|E,,5550199|F",
         {"5550199"}, {"F"}, {"tel://5550199"}},
        {"empty", "", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Lines numbers, labels, links;
        for (const auto& e : dialin::phoneEntries(c.text)) {
            numbers.push_back(e.number);
            labels.push_back(e.label);
            links.push_back(dialin::telAddress(e.number));
        }
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(links, c.links) << c.name;
    }
    // telAddress checks its argument itself and answers with an empty string, so it does not
    // depend on phoneEntries having filtered the number first. A run of 33 digits is refused as
    // well.
    EXPECT_EQ(dialin::telAddress("javascript:1"), "");
    EXPECT_EQ(dialin::telAddress(std::string(33, '1')), "");
    // Only a leading number with its dot goes, since the module puts its own step numbers beside
    // the texts. "10 000 rooms" begins with digits but has no dot after them, so it stays.
    EXPECT_EQ(dialin::withoutNumbering("1. Dial one of these numbers:"), "Dial one of these numbers:");
    EXPECT_EQ(dialin::withoutNumbering("Composez"), "Composez");
    EXPECT_EQ(dialin::withoutNumbering("10 000 rooms"), "10 000 rooms");
}

class PhoneNumbersModuleTest : public ScreenFixture {
protected:
    PhoneNumbersModuleTest() {
        // The recorder replaces the real opening of addresses and writes into this fixture. The
        // former one is kept and put back in the destructor, as the recorder is shared and this
        // one would outlive `opened`.
        previous = platform::host::DesktopOpener::setRecorder([this](const std::string& url) { opened.push_back(url); });
    }
    ~PhoneNumbersModuleTest() override {
        if (module) module->unload();
        (void)platform::host::DesktopOpener::setRecorder(previous);
    }
    // A test may build several modules in a row. The former one is unloaded first, but it is not
    // taken off the stage, and a reference from an earlier call then names an unloaded module.
    PhoneNumbersModule& build(const PhoneNumbersModule::Inputs& inputs) {
        if (module) module->unload();
        module = &stage.addChild(std::make_unique<PhoneNumbersModule>(context, inputs, 300));
        return *module;
    }
    static Lines texts(const std::vector<platform::display::TextField*>& fields) {
        Lines out;
        for (auto* f : fields) out.push_back(f->text());
        return out;
    }

    // Declared before `context`, which is built from its texts; members are initialised in this
    // order.
    InLanguage english{"en-CA"};
    base::ui::views::ScreenContext context{english.texts()};
    PhoneNumbersModule* module = nullptr;
    Lines opened;
    platform::host::DesktopOpener::Recorder previous;
};

TEST_F(PhoneNumbersModuleTest, ThreeStepsNumberedOnceEachLineDialsItsNumber) {
    LogCapture logs;
    // The inputs are the numbers, the room PIN, the user PIN and the audio type. The middle entry
    // has markup in its number and is dropped, so two lines are expected from three entries.
    auto& m = build({"+1 514 555 0100|Montr%E9al,bad<b>|X,5550199|Sans%20frais", "4321", "98765", EAudioType::PHONE});
    EXPECT_EQ(texts(m.stepLabels()), (Lines{"1.", "2.", "3."}));
    EXPECT_EQ(m.numbersHeading()->text(), "Dial one of these numbers:");
    EXPECT_EQ(texts(m.numberLines()), (Lines{"Montréal : +1 514 555 0100", "Sans frais : 5550199"}));
    EXPECT_EQ(m.numberLinks(), (Lines{"tel://+15145550100", "tel://5550199"}));
    EXPECT_EQ(m.roomPinText()->text(), "Enter the room's PIN:\nRoom PIN: 4321 #");
    EXPECT_EQ(m.userPinText()->text(), "Then your personal PIN:\nPersonal PIN: 98765 #");
    // Steps follow each other downwards, the texts indented.
    EXPECT_LT(m.stepLabels()[0]->y(), m.stepLabels()[1]->y());
    EXPECT_LT(m.stepLabels()[1]->y(), m.stepLabels()[2]->y());
    EXPECT_EQ(m.roomPinText()->x(), 25);
    EXPECT_GT(m.blockHeight(), m.userPinText()->y());

    for (auto* line : m.numberLines()) {
        // The click goes straight to the line, without a pointer position being looked up on the
        // stage, so this tests the handler alone.
        platform::input::MouseEvent click(platform::input::MouseEvent::CLICK, {0, 0});
        line->dispatchEvent(click);
    }
    EXPECT_EQ(opened, (Lines{"tel://+15145550100", "tel://5550199"}));
    // The PINs are never written to the log.
    EXPECT_FALSE(logs.has("4321"));
    EXPECT_FALSE(logs.has("98765"));
}

TEST_F(PhoneNumbersModuleTest, MissingDataAndCustomPhoneLeaveStepsOut) {
    struct Case {
        const char* name;
        PhoneNumbersModule::Inputs inputs;
        Lines steps;
        bool numbers, roomPin, userPin;
    };
    // Numbers are given to the steps that remain, so without a list of numbers the room PIN
    // becomes step 1. A user PIN of -1 counts as none, and PHONE_CUSTOM leaves the user PIN out
    // even when one is given. Text with nothing to dial acts like no text.
    const Case cases[] = {
        {"custom phone: no user PIN", {"5550100|A", "1", "2", EAudioType::PHONE_CUSTOM}, {"1.", "2."}, true, true, false},
        {"no numbers text", {std::nullopt, "1", "2", EAudioType::PHONE}, {"1.", "2."}, false, true, true},
        {"nothing dialable", {"abc|A", "1", "2", EAudioType::PHONE}, {"1.", "2."}, false, true, true},
        {"no room PIN", {"5550100|A", std::nullopt, "2", EAudioType::PHONE}, {"1.", "2."}, true, false, true},
        {"user PIN -1", {"5550100|A", "1", "-1", EAudioType::PHONE}, {"1.", "2."}, true, true, false},
        {"nothing", {}, {}, false, false, false},
    };
    for (const Case& c : cases) {
        auto& m = build(c.inputs);
        EXPECT_EQ(texts(m.stepLabels()), c.steps) << c.name;
        EXPECT_EQ(m.numbersHeading() != nullptr, c.numbers) << c.name;
        EXPECT_EQ(m.roomPinText() != nullptr, c.roomPin) << c.name;
        EXPECT_EQ(m.userPinText() != nullptr, c.userPin) << c.name;
    }
}

TEST_F(PhoneNumbersModuleTest, AListShowsAllThatFitsAndNeverLessThanTheFirstLine) {
    auto& m = build({"5550100|A,5550101|B", "1", "2", EAudioType::PHONE});
    const double whole = std::floor(m.blockHeight());
    const double line = m.stepLabels().front()->height();
    // Keeps the cases below apart: if the block were not taller than line + 10, that row would be
    // capped by the whole height instead.
    ASSERT_GT(whole, line + 10);
    const struct {
        double space, shown;
    } cases[] = {{whole + 50, whole}, {whole, whole}, {line + 10, line + 10}, {line, line},
                 {line - 1, line},    {0, line},      {-200, line}};
    // The result is the space, capped at the whole height and never below the first line: whole +
    // 50 gives whole, line + 10 gives itself, and line - 1, 0 and -200 all give line.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.visibleHeight(c.space), c.shown) << c.space;
    // A block with no step shows nothing.
    EXPECT_DOUBLE_EQ(build({}).visibleHeight(-200), 0);
}

TEST_F(PhoneNumbersModuleTest, MarkupInLabelsAndPinsShowsAsText) {
    // The label's escapes decode to real angle brackets and must still appear as characters.
    // "javascript:" does not drop the entry here because it stands in the label, and the link is
    // made from the number alone.
    auto& m = build({"5550100|%3Ca href='javascript:x'%3EOui%3C/a%3E", "<b>1</b>", "2", EAudioType::PHONE});
    ASSERT_EQ(m.numberLines().size(), 1u);
    EXPECT_EQ(m.numberLines()[0]->text(), "<a href='javascript:x'>Oui</a> : 5550100");
    EXPECT_NE(m.roomPinText()->text().find("<b>1</b>"), std::string::npos);
    EXPECT_EQ(m.numberLinks(), (Lines{"tel://5550100"}));
}

}  // namespace
}  // namespace kel::test
