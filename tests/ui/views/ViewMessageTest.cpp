#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/html/HTMLTools.h"
#include "base/ui/ScreenFixture.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Windows.h"
#include "base/ui/windows/WindowsEvent.h"
#include "platform/events/Weak.h"
#include "ui/views/ViewMessage.h"
#include "ui/windows/WindowPopMessageSettings.h"

using base::geom::Size;
using base::ui::mobile::WindowMobilePop;
using base::ui::windows::WindowClass;
using ui::views::ViewMessage;
using ui::windows::WindowPopMessageSettings;

namespace {

class Target : public platform::display::Sprite {
public:
    Target() {
        graphics().beginFill(0x333333);
        graphics().drawRect(0, 0, 60, 30);
    }
};

// Messages on the pop-over manager of a mobile screen, with its animations, pointing at a target
// in the middle of the screen; the manager's closes are logged.
class ViewMessageTest : public kel::test::ScreenFixture {
protected:
    ViewMessageTest() {
        screen = static_cast<base::ui::mobile::ViewMobile*>(
            area().show(kel::test::classOf<base::ui::mobile::ViewMobile>()));
        target = &screen->addChild(std::make_unique<Target>());
        target->move(170, 120);
        watch(screen->popups(), {base::ui::windows::WindowsEvent::CLOSED});
    }
    WindowMobilePop& show(std::string html, std::uint32_t duration = WindowPopMessageSettings::kDefaultDuration,
                          Size size = Size(350, 50)) {
        auto record = std::make_shared<WindowPopMessageSettings>(std::move(html), target, size, duration);
        return static_cast<WindowMobilePop&>(screen->popups().open(WindowClass::of<WindowMobilePop>(), record, "message"));
    }
    static ViewMessage* viewOf(WindowMobilePop& pop) {
        return dynamic_cast<ViewMessage*>(pop.contents() ? pop.contents()->activeView() : nullptr);
    }
    // Whether the message is still listed after `ms` more milliseconds.
    bool openAfter(int ms) {
        kel::test::advance(ms);
        return screen->popups().get(WindowClass(), "message") != nullptr;
    }

    base::ui::mobile::ViewMobile* screen = nullptr;
    Target* target = nullptr;
};

}  // namespace

TEST_F(ViewMessageTest, aMessageClosesItselfAfterItsDuration) {
    for (std::uint32_t duration : {WindowPopMessageSettings::kDefaultDuration, 10000u}) {
        SCOPED_TRACE(duration);
        show("Camera limit reached", duration);
        EXPECT_TRUE(openAfter(int(duration) - 10));
        EXPECT_FALSE(openAfter(10 + 1000));  // its closing slide included
        EXPECT_EQ(takeLog(), std::vector<std::string>{"Windows.Closed"});
    }
}

// Shown again 3 s later under the same id, it keeps its delay, shows the new text and counts a full
// duration from then.
TEST_F(ViewMessageTest, showingTheSameMessageAgainStartsItsTimeAgain) {
    WindowMobilePop& pop = show("First", 10000);
    kel::test::advance(3000);
    show("Second", 2000);
    EXPECT_EQ(viewOf(pop)->textField()->text(), "Second");
    EXPECT_EQ(viewOf(pop)->timer()->delay(), 10000);
    EXPECT_TRUE(openAfter(9990));
    EXPECT_FALSE(openAfter(1010));
}

// The text wraps at the pop-over's first inner width (350 less the sides' 20); the pop-over then
// takes the longest line plus 2, and a single word gives a narrow bubble.
TEST_F(ViewMessageTest, theBubbleShrinksToItsText) {
    WindowMobilePop& pop = show("A message long enough to go over several lines of the bubble, which wraps it at "
                                "the width that the bubble first had");
    platform::display::TextField& text = *viewOf(pop)->textField();
    EXPECT_GT(text.numLines(), 1);
    EXPECT_EQ(text.width(), 310);
    EXPECT_LE(text.textWidth(), 310);
    EXPECT_DOUBLE_EQ(pop.size().width(), text.textWidth() + 2 + 40);
    EXPECT_DOUBLE_EQ(pop.contents()->size().height(), text.height());
    screen->popups().closeAll(true);
    kel::test::advance(1000);

    WindowMobilePop& word = show("Muted");
    const double wordWidth = viewOf(word)->textField()->textWidth();
    EXPECT_LT(wordWidth, 100);
    EXPECT_DOUBLE_EQ(word.size().width(), wordWidth + 2 + 40);
    // Still anchored: the arrow on the target's centre.
    EXPECT_DOUBLE_EQ(word.x() + word.arrow()->x() + word.arrowWidth() / 2, 200);
}

// Closed early by its owner, the message's timer goes with it: nothing closes later.
TEST_F(ViewMessageTest, anEarlyCloseStopsTheTimer) {
    WindowMobilePop& pop = show("Bye");
    platform::events::Weak<ViewMessage> view(viewOf(pop));
    kel::test::advance(1000);
    screen->popups().closeAll();
    kel::test::advance(1000);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Windows.Closed"});
    EXPECT_TRUE(!view || view->unloaded());
    kel::test::advance(10000);
    EXPECT_TRUE(takeLog().empty());
}

// A name put into a message by its caller, escaped, reads as typed; tags outside the display's
// subset are only text, shown as written.
TEST_F(ViewMessageTest, aMessageShowsOnlyTheDisplaysMarkup) {
    const std::string name = "<b>Eve</b> & <img src=\"http://127.0.0.1:9/x.png\">";
    WindowMobilePop& pop = show("<b>Right granted</b> to " + base::html::HTMLTools::escapeText(name));
    EXPECT_EQ(viewOf(pop)->textField()->text(), "Right granted to " + name);
    screen->popups().closeAll(true);
    kel::test::advance(1000);
    const std::string foreign = "<img src=\"http://127.0.0.1:9/x.png\"><script>x()</script>Hi";
    WindowMobilePop& other = show(foreign);
    EXPECT_EQ(viewOf(other)->textField()->text(), foreign);
}
