/*
 * Builds the records that describe pop-over and modal windows and compares their fields with the
 * expected skins, paddings, labels and view settings, then loads the language files and checks the
 * button labels they give. Labels reach the records through WindowTexts, which holds a plain
 * pointer to texts owned by the test. A texts object must therefore be set before a record is
 * built and stay alive while it is set, and the pointer is cleared once a test is over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "base/ui/Language.h"
#include "base/ui/UiFixture.h"
#include "support/Loop.h"
#include "base/xml/TextsXML.h"
#include "ui/buttons/ButtonBack.h"
#include "ui/views/ViewMessage.h"
#include "ui/views/settings/ViewMessageSettings.h"
#include "ui/windows/WindowPopMessageSettings.h"
#include "ui/windows/WindowPopSettings.h"
#include "ui/windows/WindowSettings.h"
#include "ui/windows/WindowSkins.h"
#include "ui/windows/WindowTexts.h"

using base::geom::Size;
using base::ui::GraphicClass;
using namespace ui::windows;

namespace {

// Puts `back` into a minimal document and hands that document to the texts object, so a test gets
// its labels without a language or a file. The label is pasted in unescaped, so it must not
// contain markup characters such as & or <.
std::unique_ptr<base::xml::TextsXML> textsWith(const char* back) {
    auto doc = std::make_unique<pugi::xml_document>();
    const std::string xml = std::string("<texts><windows><backButton>") + back +
                            "</backButton><cancelButton>-</cancelButton></windows></texts>";
    EXPECT_TRUE(doc->load_string(xml.c_str()));
    return std::make_unique<base::xml::TextsXML>(nullptr, std::move(doc));
}

class WindowRecordsTest : public kel::test::UiFixture {
protected:
    // The test body's local texts are already destroyed when the fixture goes, so the pointer is
    // reset here before another test can read it.
    ~WindowRecordsTest() override { WindowTexts::setTexts(nullptr); }
};

}  // namespace

// The back label is read when the record is built: a later language keeps it.
TEST_F(WindowRecordsTest, aPopOverRecordKeepsTheLabelOfItsLanguage) {
    auto english = textsWith("Back");
    auto french = textsWith("Retour");
    WindowTexts::setTexts(english.get());
    WindowPopSettings before("Camera", nullptr, Size(300, 200));
    WindowTexts::setTexts(french.get());
    WindowPopSettings after("Camera", nullptr, Size(300, 200));
    EXPECT_EQ(before.closeLabel, "Back");
    EXPECT_EQ(after.closeLabel, "Retour");
    EXPECT_TRUE(before.closeButton);
    // closeButton only knows how to make a button, so one is made here and the cast checks its
    // concrete type behind the base pointer.
    auto button = before.closeButton.make(false, before.closeLabel);
    EXPECT_NE(dynamic_cast<ui::buttons::ButtonBack*>(button.get()), nullptr);
    button->unload();
    EXPECT_FALSE(before.closable);
    EXPECT_EQ(before.arrowSkinUp, GraphicClass::of<PopWindowArrowUp>());
    EXPECT_EQ(before.arrowSkinDown, GraphicClass::of<PopWindowArrowDown>());
}

// The message record: headerless skins and arrow, its own paddings divided by the scale, and the
// message view with the text and the duration, 5,000 ms unless told.
TEST_F(WindowRecordsTest, aMessageRecordHostsTheMessageView) {
    // The scale has to be set before the record is built, because the paddings are expected
    // already divided: 14 / 1.5 is about 9.33 and 20 / 1.5 about 13.33.
    kel::test::pretendDpi(kel::test::kDpiScale15);
    WindowPopMessageSettings record("<b>Hi</b>", nullptr, Size(350, 50));
    EXPECT_EQ(record.title, "");
    EXPECT_FALSE(record.closeOnClickOut);
    EXPECT_EQ(record.bodySkin, GraphicClass::of<WindowBodyNoHeaderSkin>());
    EXPECT_EQ(record.headerSkin, GraphicClass::of<WindowHeaderlessSkin>());
    EXPECT_EQ(record.arrowSkinUp, GraphicClass::of<PopWindowHeaderlessArrowUp>());
    EXPECT_EQ(record.arrowSkinDown, GraphicClass::of<PopWindowArrowDown>());
    EXPECT_DOUBLE_EQ(record.bodyPadding.top, 14 / 1.5);
    EXPECT_DOUBLE_EQ(record.bodyPadding.left, 20 / 1.5);
    EXPECT_DOUBLE_EQ(record.bodyPadding.bottom, 14 / 1.5);
    EXPECT_DOUBLE_EQ(record.bodyPadding.right, 20 / 1.5);
    EXPECT_EQ(record.headerPadding.top + record.headerPadding.left + record.headerPadding.bottom + record.headerPadding.right, 0);
    EXPECT_EQ(record.initView, base::ui::views::ViewClass::of<ui::views::ViewMessage>());
    auto* message = dynamic_cast<ui::views::settings::ViewMessageSettings*>(record.initViewSettings.get());
    // An assertion rather than an expectation, since the next lines dereference the pointer.
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->htmlMessage, "<b>Hi</b>");
    EXPECT_EQ(message->duration, 5000u);

    // The same scale still applies to this ordinary window, so its top padding is 24 / 1.5 = 16.
    WindowSettings modal("Sign in", base::geom::RectSize(0, 0, 400, 300));
    EXPECT_EQ(modal.bodySkin, GraphicClass::of<WindowBodySkin>());
    EXPECT_EQ(modal.headerSkin, GraphicClass::of<WindowHeaderSkin>());
    EXPECT_DOUBLE_EQ(modal.bodyPadding.top, 24 / 1.5);
}

// The package's three language files name both window buttons.
TEST_F(WindowRecordsTest, theLanguageFilesNameTheWindowButtons) {
    struct Case {
        const char* code;
        const char* back;
        const char* cancel;
    };
    for (const Case c : {Case{"en-CA", "Back", "Cancel"}, Case{"fr-CA", "Retour", "Annuler"},
                         Case{"fr-FR", "Retour", "Annuler"}}) {
        SCOPED_TRACE(c.code);
        // The split is by position: "fr-CA" gives "fr" from the first two characters and "CA" from
        // index 3 on, past the hyphen.
        base::ui::Language language{std::string(c.code).substr(0, 2), std::string(c.code).substr(3)};
        base::xml::TextsXML texts(&language);
        bool loaded = false;
        // Subscribed before the load starts, so that the event cannot be missed.
        auto done = texts.subscribe(base::xml::TextsXML::TEXT_LOADED, [&] { loaded = true; });
        texts.load(base::xml::TextsXML::languageFilePath(c.code));
        ASSERT_TRUE(kel::test::runUntil([&] { return loaded; }));
        WindowTexts::setTexts(&texts);
        EXPECT_EQ(WindowTexts::backButton(), c.back);
        EXPECT_EQ(texts.getText("windows.cancelButton"), c.cancel);
        // `texts` dies at the end of each turn, so the pointer is dropped first.
        WindowTexts::setTexts(nullptr);
    }
}
