#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "base/ui/Button.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/ButtonIcon.h"
#include "base/ui/ButtonSkins.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/EButtonState.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "platform/display/TextMeasurer.h"
#include "platform/events/Lifetime.h"
#include "platform/input/MouseEvent.h"

using namespace base::ui;
using base::ui::mobile::ButtonMobile;
using base::ui::mobile::ButtonMobileBack;
using kel::test::UiFixture;
using platform::display::TextFormat;

namespace {

// Artwork of a size, one class per size.
template <int W, int H = W>
class Box : public UISprite {
public:
    Box() {
        graphics().beginFill(0x336699);
        graphics().drawRect(0, 0, W, H);
        graphics().endFill();
    }
};

// Skins told apart by their class.
template <int N>
class Skin : public Box<10> {};

// A button whose pointer state a test may set.
class Posed : public Button {
public:
    using Button::Button;
    void pose(std::uint32_t state) { _setState(state); }
};

TextFormat plain(double size = 12) {
    TextFormat f;
    f.font = "Liberation Sans";
    f.size = size;
    return f;
}

const std::vector<std::string> kClickEvents{"buttonClick", "buttonSelected", "buttonDeselected", "buttonCodeSelected",
                                            "buttonCodeDeselected", "buttonSelection"};

class ButtonTest : public UiFixture {
protected:
    template <class B = Button, class... A>
    B& add(A&&... args) {
        return stage.addChild(std::make_unique<B>(std::forward<A>(args)...));
    }
    void watchClicks(Button& b, const std::string& prefix = "") {
        for (const auto& type : kClickEvents) watch(b, {type}, prefix);
    }
    platform::events::Lifetime _lifetime;
};

}  // namespace

TEST_F(ButtonTest, theBackgroundFollowsStateSelectionAndEmphasisFallingBackToTheUpSkins) {
    const std::vector<std::string> all{"upSkin", "overSkin", "downSkin", "selectedUpSkin", "selectedOverSkin",
                                       "selectedDownSkin", "emphasizedUpSkin", "emphasizedOverSkin", "emphasizedDownSkin",
                                       "emphasizedSelectedUpSkin", "emphasizedSelectedOverSkin",
                                       "emphasizedSelectedDownSkin"};
    const std::vector<GraphicClass> classes{GraphicClass::of<Skin<0>>(), GraphicClass::of<Skin<1>>(),
                                            GraphicClass::of<Skin<2>>(), GraphicClass::of<Skin<3>>(),
                                            GraphicClass::of<Skin<4>>(), GraphicClass::of<Skin<5>>(),
                                            GraphicClass::of<Skin<6>>(), GraphicClass::of<Skin<7>>(),
                                            GraphicClass::of<Skin<8>>(), GraphicClass::of<Skin<9>>(),
                                            GraphicClass::of<Skin<10>>(), GraphicClass::of<Skin<11>>()};
    struct Case {
        std::uint32_t state;
        bool selected, emphasized;
        std::vector<std::string> set;  // the skins given; empty: all twelve
        std::string shown;
    };
    const Case cases[] = {
        {EButtonState::UP, false, false, {}, "upSkin"},
        {EButtonState::OVER, false, false, {}, "overSkin"},
        {EButtonState::DOWN, true, false, {}, "selectedDownSkin"},
        {EButtonState::OVER, true, true, {}, "emphasizedSelectedOverSkin"},
        {EButtonState::DOWN, false, true, {}, "emphasizedDownSkin"},
        {EButtonState::OVER, true, true, {"emphasizedSelectedUpSkin"}, "emphasizedSelectedUpSkin"},
        {EButtonState::OVER, true, true, {"emphasizedOverSkin", "selectedOverSkin"}, "selectedOverSkin"},
        {EButtonState::DOWN, true, true, {"emphasizedDownSkin", "selectedUpSkin"}, "selectedUpSkin"},
        {EButtonState::UP, true, false, {"emphasizedUpSkin"}, "upSkin"},
        {EButtonState::DOWN, false, false, {"upSkin"}, "upSkin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Styles styles;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool given = c.set.empty() || std::find(c.set.begin(), c.set.end(), all[i]) != c.set.end() ||
                               all[i] == "upSkin";
            styles.emplace_back(all[i], given ? StyleValue(classes[i]) : StyleValue());
        }
        auto& b = add<Posed>("", std::move(styles), true, true);
        b.setSelected(c.selected);
        b.setEmphasized(c.emphasized);
        b.pose(c.state);
        b.validate();
        const auto shown = std::find(all.begin(), all.end(), c.shown) - all.begin();
        EXPECT_TRUE(classes[std::size_t(shown)].isInstance(b.background()));
        EXPECT_EQ(b.background()->parent(), &b);
        EXPECT_EQ(b.getChildIndex(*b.background()), 0u);
    }
}

TEST_F(ButtonTest, defaultSkinsAreThreeDistinctPicturesThatStretchKeepingTheirCorners) {
    auto& b = add<Button>("OK");
    b.setSize(300, 60);
    b.validate();
    ASSERT_TRUE(GraphicClass::of<ButtonUpSkin>().isInstance(b.background()));
    EXPECT_EQ(b.background()->width(), 300);
    EXPECT_TRUE(b.background()->scale9Grid());
    for (auto cls : {GraphicClass::of<ButtonUpSkin>(), GraphicClass::of<ButtonOverSkin>(), GraphicClass::of<ButtonDownSkin>()}) {
        auto skin = cls.make();
        EXPECT_EQ(skin->width(), 100) << cls.name();
        EXPECT_EQ(skin->height(), 40) << cls.name();
    }
}

TEST_F(ButtonTest, sizesFollowTheMeasuredLabelTheIconAndThePadding) {
    // A label alone: 4 + text width × 1.1 + 4.
    auto& labelled = add<Button>("Choose a day", Styles{{"autoWidth", true}, {"textFormat", plain(14)}});
    labelled.validate();
    const double text = platform::display::TextMeasurer::width("Choose a day", TextFormat::defaults().merged(plain(14)));
    EXPECT_NEAR(labelled.width(), 4 + text * 1.1 + 4, 0.01);
    EXPECT_NEAR(labelled.labelField().textWidth(), text, 0.01);

    // An icon 24 wide, no label, a padding of 8: 24 + 8 + 8.
    auto& iconOnly = add<ButtonIcon>();
    iconOnly.setStyles(Styles{{"autoWidth", true}, {"padding", base::geom::Padding(8)}, {"icon", GraphicClass::of<Box<24>>()}});
    iconOnly.setSize(10, 40);
    iconOnly.validate();
    EXPECT_EQ(iconOnly.width(), 40);

    // A large icon is fitted into the padded box; a small one keeps its size.
    struct Case {
        GraphicClass icon;
        double shown;
    };
    for (const Case& c : {Case{GraphicClass::of<Box<60>>(), 32}, Case{GraphicClass::of<Box<20>>(), 20}}) {
        auto& b = add<Button>("", Styles{{"icon", c.icon}});
        b.setSize(100, 40);
        ASSERT_NE(b.icon(), nullptr);
        EXPECT_EQ(b.icon()->width(), c.shown);
        EXPECT_EQ(b.icon()->height(), c.shown);
        EXPECT_EQ(b.icon()->y(), std::floor(4 + (40 - 4 - 4 - c.shown) / 2 + 0.5));
        EXPECT_EQ(b.icon()->x(), (100 - (c.shown + 4)) / 2);  // centred with its padding: no label
    }

    // A text taller than the padded box keeps its descenders; a short one fills the box.
    for (const double size : {30.0, 12.0}) {
        auto& b = add<Button>("Recordings", Styles{{"textFormat", plain(size)}, {"padding", base::geom::Padding(4, 4, 20, 4)}});
        b.setSize(200, 52);
        b.validate();
        EXPECT_GE(b.labelField().height(), b.labelField().textHeight()) << size;
        EXPECT_GE(b.labelField().height(), 52 - 24) << size;
    }
}

TEST_F(ButtonTest, theBackButtonIsItsTextHighPlusTwelveAndAsWideAsItsPaddedText) {
    for (bool forward : {false, true}) {
        auto& b = add<ButtonMobileBack>(forward, "Back");
        const double textWidth = b.labelField().textWidth(), textHeight = b.labelField().textHeight();
        EXPECT_NEAR(b.height(), textHeight + 12, 1e-9);
        EXPECT_NEAR(b.width(), textWidth * 1.1 + 16 + 6, 1e-9);
        EXPECT_TRUE(GraphicClass::of<ButtonUpSkin>().isInstance(b.background()));  // no skin given: the default
        EXPECT_TRUE(b.labelField().getTextFormat().bold.value_or(false));
    }
}

TEST_F(ButtonTest, inTouchModeTheDelayedClickComesOnceAfterThePressedLook) {
    auto& b = add<ButtonMobile>("Go");
    b.setSize(100, 40);
    frames();
    watchClicks(b);
    const auto centre = platform::input::InputInjector::centreOf(b);
    inject.press(centre.x, centre.y);
    frames();
    EXPECT_EQ(b.state(), EButtonState::DOWN);
    EXPECT_TRUE(GraphicClass::of<ButtonDownSkin>().isInstance(b.background()));
    inject.release(centre.x, centre.y);
    EXPECT_EQ(b.state(), EButtonState::DOWN);  // the pressed look stays while the click waits
    kel::test::advance(30);
    inject.click(centre.x, centre.y);
    inject.click(centre.x, centre.y);
    EXPECT_TRUE(takeLog().empty());
    kel::test::advance(70);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick"}));
    EXPECT_EQ(b.state(), EButtonState::UP);
    kel::test::advance(500);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(ButtonTest, inPointerModeTheReleaseOverTheButtonClicks) {
    auto& b = add<Button>("Go");
    b.setSize(100, 40);
    b.move(10, 10);
    frames();
    watchClicks(b);
    inject.move(50, 30);
    EXPECT_EQ(b.state(), EButtonState::OVER);
    inject.press(50, 30);
    EXPECT_EQ(b.state(), EButtonState::DOWN);
    EXPECT_TRUE(takeLog().empty());
    inject.release(50, 30);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick"}));
    EXPECT_EQ(b.state(), EButtonState::OVER);
    inject.press(50, 30);
    inject.move(300, 200);
    inject.release(300, 200);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(b.state(), EButtonState::UP);
}

TEST_F(ButtonTest, aClickOnAToggleAsksThenSelectsAndACancelKeepsItDeselected) {
    auto& b = add<Button>("T", Styles{}, true, true);
    watchClicks(b);
    bool readDuring = false;
    b.addEventListener(ButtonEvent::SELECTED, platform::events::Listener::of(this, &readDuring, [&](auto&) { readDuring = b.selected(); }));
    b.click();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick", "buttonSelected", "buttonCodeSelected", "buttonSelection"}));
    EXPECT_TRUE(readDuring);
    EXPECT_TRUE(b.selected());
    b.click();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick", "buttonDeselected", "buttonCodeDeselected", "buttonSelection"}));

    b.addEventListener(ButtonEvent::SELECTED,
                       platform::events::Listener::of(this, &b, [](platform::events::Event& e) { e.preventDefault(); }));
    b.click();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick", "buttonSelected"}));
    EXPECT_FALSE(b.selected());

    auto& plainButton = add<Button>("P");
    watchClicks(plainButton, "p:");
    plainButton.setSelected(true);
    EXPECT_FALSE(plainButton.selected());
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(ButtonTest, aGroupKeepsOneSelectedFromCodeWithoutTheClickEvents) {
    ButtonToggleGroup group;
    auto& a = add<Button>("a", Styles{}, true, false, false, &group);
    auto& b = add<Button>("b", Styles{}, true, false, false, &group);
    auto& c = add<Button>("c", Styles{}, true, false, false, &group);
    EXPECT_TRUE(a.toggle());
    EXPECT_EQ(group.length(), 3u);
    group.deselectAll();
    a.setSelected(true);
    watchClicks(a, "a:");
    watchClicks(b, "b:");
    b.setSelected(true);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:buttonCodeDeselected", "b:buttonCodeSelected"}));
    EXPECT_FALSE(a.selected());
    b.click();  // a selected member tapped again is deselected: none need stay selected
    EXPECT_FALSE(b.selected());
    takeLog();

    c.setEmphasized(true);
    a.setEmphasized(true);
    EXPECT_FALSE(c.emphasized());

    // Changing toggle takes a button out; turning toggle off deselects it first.
    c.setSelected(true);
    c.setToggle(false);
    EXPECT_FALSE(c.selected());
    EXPECT_EQ(c.toggleGroup(), nullptr);
    EXPECT_EQ(group.length(), 2u);

    ButtonToggleGroup other;
    a.setToggleGroup(&other);
    EXPECT_EQ(group.length(), 1u);
    EXPECT_EQ(other.length(), 1u);
    EXPECT_TRUE(other.contains(a));
    EXPECT_FALSE(group.contains(a));
}

TEST_F(ButtonTest, theGroupHoldsItsButtonsOnceAndWeakly) {
    ButtonToggleGroup group;
    auto a = std::make_unique<Button>("a", Styles{}, true, true);
    Button stray("s", Styles{}, true, true);
    group.registerButton(*a);
    group.registerButton(*a);
    EXPECT_EQ(group.length(), 1u);
    group.unregisterButton(stray);
    EXPECT_EQ(group.length(), 1u);
    a->setSelected(true);
    a.reset();
    EXPECT_EQ(group.length(), 0u);
    group.deselectAll();  // reaches no dead button

    auto& b = add<Button>("b", Styles{}, true, true, true, &group);
    group.unregisterAll();
    EXPECT_EQ(group.length(), 0u);
    group.deselectAll();
    EXPECT_TRUE(b.selected());
}

TEST_F(ButtonTest, aButtonThatUnloadsOrDiesLeavesItsGroupAndItsWaitingClick) {
    ButtonToggleGroup group;
    auto& a = add<ButtonMobile>("a");
    a.setToggleGroup(&group);
    a.setSize(100, 40);
    frames();
    watchClicks(a);
    a.click();
    a.unload();
    EXPECT_EQ(group.length(), 0u);
    kel::test::advance(200);
    EXPECT_TRUE(takeLog().empty());

    auto group2 = std::make_unique<ButtonToggleGroup>();
    auto& b = add<Button>("b", Styles{}, true, false, false, group2.get());
    group2.reset();  // the group went first: the button no longer reaches it
    EXPECT_EQ(b.toggleGroup(), nullptr);
    b.setSelected(true);
    b.unload();

    auto waiting = std::make_unique<ButtonMobile>("w");
    waiting->validate();
    waiting->click();
    waiting.reset();
    kel::test::advance(200);
}

// A click handler that unloads its own button ends the click there, in each way a click comes.
TEST_F(ButtonTest, aClickHandlerMayUnloadOrDestroyItsOwnButton) {
    struct Case {
        bool touch;
        double delay;
        bool destroy;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 100, false}, Case{true, 100, true},
                          Case{false, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.touch) + " " + std::to_string(c.delay) + " " + std::to_string(c.destroy));
        ButtonToggleGroup group;
        auto& b = add<Button>("x", Styles{{"touchMode", c.touch}, {"clickDelay", c.delay}}, true, false, false, &group);
        b.setSize(100, 40);
        frames();
        watchClicks(b);
        b.addEventListener(ButtonEvent::CLICK, platform::events::Listener::of(this, &group, [&, c](auto&) {
            if (c.destroy)
                stage.removeChild(b);
            else
                b.unload();
        }));
        const auto centre = platform::input::InputInjector::centreOf(b);
        inject.click(centre.x, centre.y);
        kel::test::advance(200);
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick"}));
        EXPECT_EQ(group.length(), 0u);
        if (!c.destroy) stage.removeChild(b);
    }
}

TEST_F(ButtonTest, aBoldMarkInTheLabelSourceShowsBoldAndTheSameSourceLaysNothingOut) {
    auto& b = add<Button>("[b]OK[/b]");
    b.validate();
    EXPECT_EQ(b.label(), "OK");
    EXPECT_EQ(b.labelSource(), "[b]OK[/b]");
    EXPECT_NE(b.htmlLabel().find("<B>OK</B>"), std::string::npos) << b.htmlLabel();
    b.setLabel("[b]OK[/b]");
    EXPECT_FALSE(b.isInvalid(InvalidationKind::SIZE));
    b.setLabel("OK");
    EXPECT_TRUE(b.isInvalid(InvalidationKind::SIZE));
    b.setHtml(false);
    b.setLabel("[b]OK[/b]");
    EXPECT_EQ(b.label(), "[b]OK[/b]");
}

TEST_F(ButtonTest, aDisabledButtonShowsItsDisabledOpacityAndKeepsTheOneAskedFor) {
    auto& b = add<Button>("D", Styles{}, false);
    b.validate();
    EXPECT_EQ(b.DisplayObject::alpha(), 0.5);
    b.setAlpha(0.8);
    EXPECT_EQ(b.DisplayObject::alpha(), 0.5);
    EXPECT_EQ(b.alpha(), 0.8);
    EXPECT_FALSE(b.mouseEnabled());
    b.setEnabled(true);
    b.validate();
    EXPECT_EQ(b.DisplayObject::alpha(), 0.8);
}

TEST_F(ButtonTest, clickFromCodeGivesOneClickAndLeavesTheStateOfItsMode) {
    struct Case {
        bool touch;
        std::uint32_t state;
    };
    for (const Case& c : {Case{true, EButtonState::UP}, Case{false, EButtonState::OVER}}) {
        auto& b = add<Button>("c", Styles{{"touchMode", c.touch}});
        watchClicks(b);
        b.click();
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick"}));
        EXPECT_EQ(b.state(), c.state);
    }
}

TEST_F(ButtonTest, readingTheIconDrawsItWhenItsStyleWaits) {
    auto& b = add<Button>("i");
    frames();
    b.setStyle("icon", GraphicClass::of<Box<20>>());
    UISprite* icon = b.icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(GraphicClass::of<Box<20>>().isInstance(icon));
    b.setStyle("icon", GraphicClass::of<Box<24>>());
    EXPECT_EQ(b.icon(), icon);  // until the next redraw
    frames();
    EXPECT_TRUE(GraphicClass::of<Box<24>>().isInstance(b.icon()));
    // The children keep their order: background, icon, hit area, label.
    EXPECT_EQ(b.getChildIndex(*b.icon()), 1u);
    EXPECT_EQ(b.getChildIndex(b.labelField()), 3u);
}

TEST_F(ButtonTest, aClickDelaySetToZeroClicksAtOnceAndDropsTheWaitingClick) {
    auto& b = add<ButtonMobile>("z");
    frames();
    watchClicks(b);
    b.click();
    b.setStyle("clickDelay", 0.0);
    frames();
    kel::test::advance(200);
    EXPECT_TRUE(takeLog().empty());
    b.click();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"buttonClick"}));
}

TEST_F(ButtonTest, aNewSizeAndStateInOneFrameReachTheBackgroundAndTheHitArea) {
    auto& b = add<Posed>("s");
    frames();
    b.setSize(150, 50);
    b.pose(EButtonState::DOWN);
    frames();
    EXPECT_TRUE(GraphicClass::of<ButtonDownSkin>().isInstance(b.background()));
    EXPECT_EQ(b.background()->width(), 150);
    EXPECT_EQ(b.background()->height(), 50);
    ASSERT_NE(b.hitArea(), nullptr);
    EXPECT_EQ(b.hitArea()->width(), 150);
    EXPECT_EQ(b.hitArea()->height(), 50);
}

TEST_F(ButtonTest, aStyleNameOutsideTheThirtyThreeKeepsTheButtonFromBeingBuilt) {
    EXPECT_EQ(Button::defaultStyles().size(), 33u);
    try {
        Button b("x", Styles{{"padding", base::geom::Padding(2)}, {"colour", 1.0}});
        FAIL() << "built";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
    }
}

TEST_F(ButtonTest, mobileButtonsTakeTheApplicationsClickDelayAndTouchModeUnlessTold) {
    ButtonMobile usual("m");
    EXPECT_EQ(std::get<double>(usual.getStyle("clickDelay")), 100);
    EXPECT_TRUE(std::get<bool>(usual.getStyle("touchMode")));
    ButtonMobile told("m", Styles{{"clickDelay", 0.0}, {"touchMode", false}});
    EXPECT_EQ(std::get<double>(told.getStyle("clickDelay")), 0);
    EXPECT_FALSE(std::get<bool>(told.getStyle("touchMode")));
}

TEST(EButtonState, keysAndValuesFallBackToUp) {
    EXPECT_EQ(EButtonState::fromString("DOWN"), 3u);
    EXPECT_EQ(EButtonState::fromString("sideways"), 1u);
    EXPECT_EQ(EButtonState::fromValue(4), 1u);
    EXPECT_EQ(EButtonState::fromValue(0, 2), 2u);
    EXPECT_EQ(EButtonState::toString(EButtonState::OVER), "over");
}

TEST_F(ButtonTest, theDecorationIsPlacedByItsPositionItsOwnSizeAndItsOffset) {
    struct Case {
        const char* position;
        bool autoPosition;
        platform::display::Point offset;
        double x, y;
    };
    // A 10 × 10 decoration on a 100 × 40 button with a padding of 4.
    const Case cases[] = {
        {"left", true, {0, 0}, 4, 15},
        {"right", true, {0, 0}, 86, 15},
        {"center", true, {2, 3}, 47, 18},
        {"right", false, {-10, 12}, 86, 32},  // its origin on the anchor, as the session's chat counter
    };
    for (const Case& c : cases) {
        auto& b = add<Button>("", Styles{{"decoration", GraphicClass::of<Box<10>>()},
                                         {"decorationPosition", std::string(c.position)},
                                         {"decorationAutoPosition", c.autoPosition},
                                         {"decorationOffset", c.offset}});
        b.setSize(100, 40);
        b.validate();
        ASSERT_NE(b.decoration(), nullptr);
        EXPECT_EQ(b.decoration()->x(), c.x) << c.position;
        EXPECT_EQ(b.decoration()->y(), c.y) << c.position;
        EXPECT_EQ(b.getChildIndex(*b.decoration()), b.numChildren() - 1);
    }
}

// A "buttonRendered" handler that changes the button has the change drawn at the next frame,
// once, instead of losing it or redrawing without end.
TEST_F(ButtonTest, aChangeMadeByARenderedHandlerIsDrawnAtTheNextFrame) {
    auto& b = add<Button>("short", Styles{{"autoWidth", true}});
    frames();
    const double shortWidth = b.width();
    int renders = 0;
    _lifetime += b.subscribe(ButtonEvent::RENDERED, [&] {
        ++renders;
        if (renders == 1) b.setLabel("a much longer label");
    });
    b.setEmphasized(true);
    frames();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(b.width(), shortWidth);
    frames();
    EXPECT_EQ(renders, 2);
    EXPECT_GT(b.width(), shortWidth);
    frames(3);
    EXPECT_EQ(renders, 2);
}
