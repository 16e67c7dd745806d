#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "base/ui/Notification.h"
#include "base/ui/NotificationSkin.h"
#include "platform/display/Shape.h"
#include "platform/display/TextFormat.h"
#include "platform/input/MouseEvent.h"

using namespace base::ui;
using kel::test::UiFixture;

namespace {

// An icon of a size, and a picture that records being unloaded.
template <int W, int H = W>
class Box : public UISprite {
public:
    Box() {
        graphics().beginFill(0xFFAA00);
        graphics().drawRect(0, 0, W, H);
        graphics().endFill();
    }
};

class Picture : public Box<30> {
public:
    explicit Picture(bool* unloaded) : _unloaded(unloaded) {}
    void unload() override {
        *_unloaded = true;
        Box<30>::unload();
    }

private:
    bool* _unloaded;
};

class NotificationTest : public UiFixture {
protected:
    NotificationTest() {
        platform::display::TextFormat f;
        f.font = "Liberation Sans";
        f.size = 14;
        Notification::init(stage, Styles{{"textFormat", f}});
    }
    static Notification& toast() { return *Notification::instance(); }
    bool shown() const { return toast().parent() == &stage; }
};

}  // namespace

TEST_F(NotificationTest, aShowFadesInAndTheToastHidesByItselfAfterItsDuration) {
    Notification::show("Hello");
    EXPECT_TRUE(shown());
    EXPECT_TRUE(toast().opened());
    EXPECT_EQ(toast().alpha(), 0);
    kel::test::advance(250);
    EXPECT_GT(toast().alpha(), 0);
    EXPECT_LT(toast().alpha(), 1);
    kel::test::advance(300);
    EXPECT_EQ(toast().alpha(), 1);
    kel::test::advance(3400);  // 3,950 ms after the show
    EXPECT_TRUE(toast().opened());
    kel::test::advance(100);
    EXPECT_FALSE(toast().opened());
    EXPECT_TRUE(shown());  // fading out
    kel::test::advance(550);
    EXPECT_FALSE(shown());

    // A shorter duration holds for the messages that follow.
    toast().setStyle("duration", 2000.0);
    Notification::show("Short");
    kel::test::advance(2050);
    EXPECT_FALSE(toast().opened());
}

TEST_F(NotificationTest, aMessageWithPriorityReplacesTheShownOneAtOnceAndReleasesItsParts) {
    bool firstUnloaded = false;
    Notification::show("One", GraphicClass::of<Box<20>>(), std::make_unique<Picture>(&firstUnloaded));
    kel::test::advance(2000);
    UISprite* firstIcon = toast().icon();
    Notification::show("Two", GraphicClass::of<Box<24>>());
    EXPECT_TRUE(firstUnloaded);
    EXPECT_EQ(toast().labelField().text(), "Two");
    EXPECT_EQ(toast().customElement(), nullptr);
    ASSERT_NE(toast().icon(), nullptr);
    EXPECT_NE(toast().icon(), firstIcon);
    EXPECT_EQ(toast().icon()->width(), 24);
    EXPECT_EQ(toast().alpha(), 1);
    kel::test::advance(3900);  // the count started again at the replacement
    EXPECT_TRUE(toast().opened());
    kel::test::advance(200);
    EXPECT_FALSE(toast().opened());
}

TEST_F(NotificationTest, aMessageWithoutPriorityGivesWayExceptUnderTheShownId) {
    struct Step {
        const char* text;
        bool priority;
        std::optional<std::string> id;
        const char* shownAfter;
    };
    const Step steps[] = {
        {"zoom 100%", false, "docZoom", "zoom 100%"},  // nothing shown: it shows
        {"zoom 120%", false, "docZoom", "zoom 120%"},  // the same id: updated in place
        {"other", false, "chat", "zoom 120%"},         // another id: dropped
        {"no id", false, std::nullopt, "zoom 120%"},
        {"notice", true, std::nullopt, "notice"},
        {"zoom 150%", false, "docZoom", "notice"},     // never interrupts another message
    };
    for (const Step& s : steps) {
        Notification::show(s.text, {}, nullptr, {}, s.priority, s.id);
        EXPECT_EQ(toast().labelField().text(), s.shownAfter) << s.text;
        EXPECT_EQ(stage.numChildren(), 1u);
    }
    Notification::hide();
    Notification::show("while fading", {}, nullptr, {}, false, "x");
    EXPECT_EQ(toast().labelField().text(), "while fading");
}

TEST_F(NotificationTest, theToastIsItsPaddedPartsCentredOnItsPosition) {
    Notification::show("Saved");
    const auto& label = toast().labelField();
    const double w = std::floor(10 + label.width() + 10), h = std::floor(10 + label.height() + 10);
    ASSERT_NE(toast().background(), nullptr);
    EXPECT_TRUE(GraphicClass::of<NotificationSkin>().isInstance(toast().background()));
    EXPECT_NEAR(toast().background()->width(), w, 1e-9);
    EXPECT_NEAR(toast().background()->height(), h, 1e-9);
    EXPECT_EQ(toast().x(), 100 - w / 2);
    EXPECT_EQ(toast().y(), 100 - h / 2);
    EXPECT_EQ(label.x(), 10);

    // An icon taller than the text sets the height: 30 + 10 + 10.
    Notification::show("Saved", GraphicClass::of<Box<30>>());
    EXPECT_NEAR(toast().background()->height(), 50, 1e-9);
    EXPECT_EQ(toast().icon()->x(), 10);
    EXPECT_EQ(toast().labelField().x(), 10 + 30 + 10);
    EXPECT_EQ(toast().getChildIndex(*toast().icon()), 1u);
}

// A line wider than the room left by maxWidth goes on over more lines instead of being cut.
TEST_F(NotificationTest, aMessageWiderThanMaxWidthWrapsAndTheToastIsMaxWidthWide) {
    toast().setStyle("maxWidth", 200.0);
    Notification::show("A message that is far too long to stand on one line of this toast");
    const auto& label = toast().labelField();
    EXPECT_NEAR(toast().background()->width(), 200, 1e-9);
    EXPECT_EQ(label.width(), 200 - 20);
    EXPECT_GT(label.numLines(), 1);
    for (int i = 0; i < label.numLines(); ++i) EXPECT_LE(label.getLineMetrics(i).width, label.width());
    EXPECT_NEAR(toast().background()->height(), std::floor(label.height() + 20), 1e-9);
}

TEST_F(NotificationTest, theToastTakesThePointerOnlyWithAClickFunction) {
    Notification::show("Plain");
    EXPECT_FALSE(toast().mouseEnabled());
    int calls = 0;
    Notification::show("Click me", {}, nullptr, [&] { ++calls; });
    EXPECT_TRUE(toast().mouseEnabled());
    kel::test::advance(600);
    const auto centre = platform::input::InputInjector::centreOf(toast());
    inject.click(centre.x, centre.y);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(toast().opened());
}

TEST_F(NotificationTest, hideWithNothingShownChangesNothingAndACancelledFadeNeverEndsTheNewMessage) {
    Notification::hide();
    kel::test::advance(600);
    EXPECT_FALSE(shown());

    Notification::show("First");
    kel::test::advance(600);
    Notification::hide();
    kel::test::advance(250);  // half faded out
    Notification::show("Second");
    EXPECT_EQ(toast().alpha(), 0);
    kel::test::advance(600);  // the old fade-out would have ended by now
    EXPECT_TRUE(shown());
    EXPECT_TRUE(toast().opened());
    EXPECT_EQ(toast().alpha(), 1);
    EXPECT_EQ(toast().labelField().text(), "Second");
}

TEST_F(NotificationTest, aSecondInitUnloadsTheOldToast) {
    Notification::show("Old");
    Notification* old = Notification::instance();
    Notification::init(stage);
    EXPECT_NE(Notification::instance(), old);
    EXPECT_EQ(stage.numChildren(), 0u);
    Notification::show("New");
    EXPECT_EQ(stage.numChildren(), 1u);
}

TEST_F(NotificationTest, styleNamesOutsideTheEightAndAToastWithoutContainerAreRefused) {
    EXPECT_THROW(Notification::init(stage, Styles{{"colour", 1.0}}), std::invalid_argument);
    {
        platform::display::Stage gone(10, 10);
        Notification::init(gone);
    }
    EXPECT_EQ(Notification::container(), nullptr);
    try {
        Notification n;
        FAIL() << "built";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(e.what(), std::string(Notification::kNotInitialised));
    }
    Notification::show("nothing happens");
}
