/*
 * Drives a screen manager through show(), showPrevious(), resizing and unload() and checks what it
 * lists, which screen is active and which events are told in which order. The screens and the
 * watched managers write into one log shared through the fixture, and takeLog() empties it, so a
 * call just before the step under test throws away the set-up's entries. Time is moved by
 * nextFrames() and advance(), which lets a slide be stopped in its waiting frames, in its motion
 * or after its end. The later tests look at the slide's pictures, and at how a new request or an
 * unload cuts it short.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ui/ScreenFixture.h"
#include "base/ui/views/ViewsChanger.h"
#include "base/ui/views/ViewsChangerSlide.h"
#include "platform/display/Bitmap.h"
#include "platform/events/Weak.h"

using namespace base::ui::views;
using kel::test::classOf;
using kel::test::ScreenA;
using kel::test::ScreenB;
using kel::test::ScreenC;
using Log = std::vector<std::string>;

namespace {

// A record that tells when it is unloaded.
class Record : public ViewSettings {
public:
    // The flag belongs to the test and has to outlive the last unload() of the record; without a
    // flag unload() does nothing.
    explicit Record(bool* unloaded = nullptr) : _unloaded(unloaded) {}
    void unload() override {
        if (_unloaded) *_unloaded = true;
    }

private:
    bool* _unloaded;
};

// A screen whose constructor throws, and one whose init() throws when given a Record.
class Broken : public View {
public:
    // The View part is already built when the body throws, so the manager meets a failure in the
    // middle of making a screen.
    Broken(Views& m, const std::string& id, ViewSettingsPtr s) : View(m, id, std::move(s)) {
        throw std::runtime_error("broken");
    }
};
class Picky : public kel::test::Probe<'P'> {
public:
    using Probe::Probe;
    void init(ViewSettingsPtr s) override {
        // Both conditions are needed: a null record, or one of another type, makes the cast null
        // and goes on to Probe::init(). The throw comes before Probe::init(), so a refused record
        // leaves no "init" in the log.
        if (constructed() && std::dynamic_pointer_cast<Record>(s)) throw std::runtime_error("picky");
        Probe::init(std::move(s));
    }
};

enum class Changer { None, Plain, Slide };

ViewsChangerClass changerOf(Changer c) {
    if (c == Changer::Plain) return ViewsChangerClass::of<ViewsChanger>();
    if (c == Changer::Slide) return ViewsChangerClass::of<ViewsChangerSlide>();
    // An empty class asks for a manager without a changer.
    return {};
}

class ViewsTest : public kel::test::ScreenFixture {
protected:
    // The slide lasts 0.3 s, which the steps of 150 and 120 ms in the slide tests count on.
    Views& slideArea() { return area(changerOf(Changer::Slide), std::make_shared<ViewsChangerSlideSettings>(0.3)); }
    // The cast is unchecked and the changer is dereferenced, so this is for areas made with the
    // slide, and not after their unload(), which leaves changer() null.
    ViewsChangerSlide& slideOf(Views& v) { return static_cast<ViewsChangerSlide&>(*v.changer()); }
    // One second outlasts the two waiting frames and the 0.3 s of motion, so whatever slide was
    // under way is over afterwards.
    void settle() { kel::test::advance(1000); }
};

}  // namespace

// B replaces the active A: the whole order of what A, B and the manager tell, at the call and
// once a slide is over. A dropped screen is unloaded before it is deactivated, so it does not
// hear its deactivation.
TEST_F(ViewsTest, theOrderOfEventsWhenAScreenReplacesTheActiveOne) {
    struct Case {
        const char* name;
        Changer changer;
        bool allowTransition;
        bool persistentA;
        // What is logged before show() returns; `afterwards` holds what the slide adds by its end.
        // In the slide rows only B's activation moves there, while "Views.Changed" stays at the
        // call.
        Log atTheCall;
        Log afterwards;
    };
    // A leaves with "Unloaded" when it is not persistent and with "Deactivated" when it is. The
    // plain changer differs from having none in one point: B is activated before A is unloaded.
    const Case cases[] = {
        {"no changer", Changer::None, true, false,
         {"B.init", "A.View.Unloaded", "B.View.Activated", "Views.Changed"}, {}},
        {"slide not allowed", Changer::Slide, false, false,
         {"B.init", "A.View.Unloaded", "B.View.Activated", "Views.Changed"}, {}},
        {"plain changer", Changer::Plain, true, false,
         {"B.init", "B.View.Activated", "A.View.Unloaded", "Views.Changed"}, {}},
        {"slide", Changer::Slide, true, false, {"B.init", "A.View.Unloaded", "Views.Changed"}, {"B.View.Activated"}},
        {"A persistent, no changer", Changer::None, true, true,
         {"B.init", "A.View.Deactivated", "B.View.Activated", "Views.Changed"}, {}},
        {"A persistent, slide", Changer::Slide, true, true,
         {"B.init", "A.View.Deactivated", "Views.Changed"}, {"B.View.Activated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets the slide's settings, even those without a slide, so rows differ by
        // changer, permission and persistence alone.
        Views& views = area(changerOf(c.changer), std::make_shared<ViewsChangerSlideSettings>(0.3));
        watch(views, {ViewsEvent::CHANGED});
        auto* a = static_cast<ScreenA*>(views.show(classOf<ScreenA>(), nullptr, "a"));
        // Set before B is asked for, since it decides whether A is then dropped or kept.
        a->setPersistent(c.persistentA);
        settle();
        takeLog();
        // The last argument allows or forbids the transition for this one call; the one before it
        // would force an unload.
        View* b = views.show(classOf<ScreenB>(), nullptr, std::nullopt, false, false, c.allowTransition);
        EXPECT_EQ(takeLog(), c.atTheCall);
        // B counts as active from the call on, also in the slide rows where its activation is told
        // later.
        EXPECT_EQ(views.activeView(), b);
        settle();
        EXPECT_EQ(takeLog(), c.afterwards);
        // History needs a screen that still exists: a kept A can be named by its id, a dropped one
        // leaves nothing to go back to.
        EXPECT_EQ(views.previousViewID(), c.persistentA ? std::optional<std::string>("a") : std::nullopt);
        EXPECT_EQ(views.views().size(), c.persistentA ? 2u : 1u);
        EXPECT_TRUE(b->active());
        // No id was given for B, so the manager made one of ten characters.
        EXPECT_EQ(b->id().size(), 10u);
        views.unload();
    }
}

TEST_F(ViewsTest, theActiveScreenAskedForAgainIsOnlyConfiguredAgain) {
    Views& views = slideArea();
    watch(views, {ViewsEvent::CHANGED});
    bool firstUnloaded = false;
    // The flag shows when this first record is let go, which happens as soon as another one takes
    // its place.
    View* a = views.show(classOf<ScreenA>(), std::make_shared<Record>(&firstUnloaded), "a");
    settle();
    takeLog();
    // This record has no flag, so unloading it later touches nothing in the test.
    auto second = std::make_shared<Record>();
    // By its class, by a base class of it, by its id alone.
    EXPECT_EQ(views.show(classOf<ScreenA>(), second), a);
    EXPECT_TRUE(firstUnloaded);
    EXPECT_EQ(a->settings(), second);
    EXPECT_EQ(views.show(classOf<View>(), second), a);
    // With an empty class the id alone decides which screen is meant.
    EXPECT_EQ(views.show({}, nullptr, "a"), a);
    EXPECT_EQ(a->settings(), nullptr);  // none given: none kept
    // Three requests give three inits and neither an activation nor "Views.Changed", although the
    // manager is watched: nothing was replaced.
    EXPECT_EQ(takeLog(), (Log{"A.init", "A.init", "A.init"}));
    EXPECT_FALSE(slideOf(views).changing());
}

// The active screen's class shown with forced unloading: the screen goes first, and the manager,
// then without an active screen, changes at once.
TEST_F(ViewsTest, aForcedUnloadOfTheActiveScreenMakesANewOneAtOnce) {
    Views& views = slideArea();
    watch(views, {ViewsEvent::CHANGED});
    View* first = views.show(classOf<ScreenA>(), nullptr, "a");
    settle();
    takeLog();
    // The fifth argument forces the unload. Without it this call would only configure the active
    // screen again, as in the test before.
    View* second = views.show(classOf<ScreenA>(), nullptr, "a", false, true);
    EXPECT_NE(second, first);
    // A's unload comes before the new A's init, the reverse of a normal replacement. No screen is
    // active by then, so the slide is skipped and the activation falls within the call.
    EXPECT_EQ(takeLog(), (Log{"A.View.Unloaded", "A.init", "A.View.Activated", "Views.Changed"}));
    // The id "a" is in use again, but the old screen that bore it is gone and is not remembered.
    EXPECT_EQ(views.previousViewID(), std::nullopt);
    EXPECT_FALSE(slideOf(views).changing());
}

TEST_F(ViewsTest, goingBackSwitchesBetweenTwoPersistentScreensWithTheirOwnRecords) {
    Views& views = slideArea();
    auto recordA = std::make_shared<Record>(), recordB = std::make_shared<Record>();
    auto* a = static_cast<ScreenA*>(views.show(classOf<ScreenA>(), recordA));
    // Both screens must be persistent, or leaving one would drop it and there would be nothing to
    // go back to.
    a->setPersistent(true);
    settle();
    auto* b = static_cast<ScreenB*>(views.show(classOf<ScreenB>(), recordB));
    b->setPersistent(true);
    settle();
    takeLog();
    // B is active at first, so the first step leads to A and makes B the previous screen; the
    // second step leads back to B.
    for (View* expected : {static_cast<View*>(a), static_cast<View*>(b)}) {
        EXPECT_EQ(views.showPrevious(), expected);
        // The incoming picture exists from the second frame on; asking earlier would give null.
        nextFrames(2);
        ASSERT_NE(slideOf(views).newSnapshot(), nullptr);
        // A forward slide has its new picture at an x between 0 and 400 instead, so the sign tells
        // the two directions apart.
        EXPECT_LE(slideOf(views).newSnapshot()->x(), 0);  // coming in from the left
        settle();
        EXPECT_EQ(views.activeView(), expected);
    }
    // Each return calls init() again, but with the record the screen already had, unlike a show()
    // without a record, which would leave null.
    EXPECT_EQ(a->settings(), recordA);
    EXPECT_EQ(b->settings(), recordB);
    EXPECT_EQ(takeLog(), (Log{"A.init", "B.View.Deactivated", "A.View.Activated", "B.init", "A.View.Deactivated",
                              "B.View.Activated"}));
}

TEST_F(ViewsTest, leavingADroppedScreenLeavesNoHistory) {
    // Without a changer the replacement is finished when show() returns, so no settling is needed.
    Views& views = area();
    views.show(classOf<ScreenA>());
    views.show(classOf<ScreenB>());
    EXPECT_EQ(views.previousViewID(), std::nullopt);
    takeLog();
    // With no history the call returns null and changes nothing: B gets no init and no
    // deactivation.
    EXPECT_EQ(views.showPrevious(), nullptr);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(ViewsTest, theFirstScreenSlidesInOnlyWhenTheManagerIsToldTo) {
    Views& plain = slideArea();
    plain.show(classOf<ScreenA>());
    // No frame has passed, so the activation came within the call although the manager has a
    // slide.
    EXPECT_EQ(takeLog(), (Log{"A.init", "A.View.Activated"}));
    Views& told = slideArea();
    told.setUseChangerForFirstScreen(true);
    View* b = told.show(classOf<ScreenB>());
    EXPECT_FALSE(b->visible());
    // Nothing was on the display before, so there is no outgoing picture and the slide moves the
    // incoming one alone.
    EXPECT_EQ(slideOf(told).oldSnapshot(), nullptr);
    nextFrames(2);
    ASSERT_NE(slideOf(told).newSnapshot(), nullptr);
    settle();
    EXPECT_EQ(takeLog(), (Log{"B.init", "B.View.Activated"}));
}

TEST_F(ViewsTest, screensGetTheirRecordsAsTheManagerIsGivenThem) {
    Views& views = area();
    View* a = views.show(classOf<ScreenA>());
    ASSERT_NE(a->settings(), nullptr);  // a plain record for a new screen
    // typeid on the dereferenced record compares its exact type, so a subclass of ViewSettings
    // would fail here.
    EXPECT_EQ(typeid(*a->settings()), typeid(ViewSettings));
    // A must survive being replaced by B below, so that the last show() meets an existing screen
    // and not a new one.
    static_cast<ScreenA*>(a)->setPersistent(true);
    bool unloaded = false;
    views.show(classOf<ScreenA>(), std::make_shared<Record>(&unloaded));
    views.show(classOf<ScreenB>());
    views.show(classOf<ScreenA>());  // kept: shown again without a record
    EXPECT_TRUE(unloaded);
    // A new screen shown without a record gets a plain one, but a kept screen shown again without
    // one ends up with null, so code that reads settings() has to expect both.
    EXPECT_EQ(a->settings(), nullptr);
}

// Unloading goes from the last screen made to the first, without deactivations, and frees the
// application's place for the next manager.
TEST_F(ViewsTest, unloadingAManagerUnloadsItsScreensLastFirstWithoutDeactivating) {
    Views& top = area();
    // The first manager takes the place; the second one, made while the first is loaded, does not
    // displace it.
    ASSERT_EQ(Views::topmostInstance(), &top);
    Views& second = area();
    EXPECT_EQ(Views::topmostInstance(), &top);
    static_cast<ScreenA*>(top.show(classOf<ScreenA>()))->setPersistent(true);
    top.show(classOf<ScreenB>());
    takeLog();
    top.unload();
    EXPECT_EQ(takeLog(), (Log{"B.View.Unloaded", "A.View.Unloaded"}));
    // The second manager is still loaded but does not move up into the freed place.
    EXPECT_EQ(Views::topmostInstance(), nullptr);
    second.unload();
    Views& next = area();
    EXPECT_EQ(Views::topmostInstance(), &next);
}

TEST_F(ViewsTest, everyListedScreenHearsTheManagerResized) {
    Views& views = area();
    View* a = views.show(classOf<ScreenA>());
    // Persistence keeps A listed after B has replaced it, which is what puts a screen off the
    // display within reach of the resize.
    static_cast<ScreenA*>(a)->setPersistent(true);
    View* b = views.show(classOf<ScreenB>());
    watch(*a, {ViewEvent::RESIZED}, "A.");
    watch(*b, {ViewEvent::RESIZED}, "B.");
    takeLog();
    views.setSize(320, 200);
    // Resizing follows the order in which the screens were made, the opposite of unloading.
    EXPECT_EQ(takeLog(), (Log{"A.View.Resized", "B.View.Resized"}));
    EXPECT_EQ(a->width(), 320);
    EXPECT_EQ(b->height(), 200);
    EXPECT_EQ(a->parent(), nullptr);  // off the display all along
}

// A screen that fails to build, or to take its record, leaves the manager as it was.
TEST_F(ViewsTest, aScreenThatThrowsIsNeitherListedNorShown) {
    Views& views = area();
    watch(views, {ViewsEvent::CHANGED});
    View* a = views.show(classOf<ScreenA>(), nullptr, "a");
    // The first A is not persistent and is dropped here, so its pointer must not be used any more;
    // `a` is set anew below. Picky has no record yet and takes this call without throwing.
    auto* picky = static_cast<Picky*>(views.show(classOf<Picky>()));
    picky->setPersistent(true);
    views.show(classOf<ScreenA>(), nullptr, "a2");
    a = views.activeView();
    takeLog();
    // The two failures come at different moments: Broken while a new screen is being built, Picky
    // when a screen that is already listed is given its record.
    EXPECT_THROW(views.show(classOf<Broken>()), std::runtime_error);
    EXPECT_THROW(views.show(classOf<Picky>(), std::make_shared<Record>()), std::runtime_error);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(views.activeView(), a);
    // The two are Picky, kept off the display, and the active "a2".
    EXPECT_EQ(views.views().size(), 2u);
    EXPECT_EQ(picky->parent(), nullptr);
    // The failed return to Picky did not use up the history: it is still the screen to go back to.
    EXPECT_EQ(views.previousViewID(), picky->id());
}

// A screen that asks from its own handler for another one is unloaded there and destroyed after
// the dispatch, so that the handler may go on touching it.
TEST_F(ViewsTest, aScreenDroppedFromItsOwnHandlerGoesAfterTheDispatch) {
    Views& views = area();
    auto* a = static_cast<ScreenA*>(views.show(classOf<ScreenA>()));
    // Weak does not keep the screen alive; it only tells whether it still exists.
    platform::events::Weak<View> alive(a);
    a->addEventListener("leave", platform::events::Listener::of(a, "leave", [a, &views](platform::events::Event&) {
        views.show(classOf<ScreenB>());
        // This line touches A after show() has already unloaded it, so it works only because the
        // destruction is put off. It logs "left" because unloaded() is true by then.
        a->write(a->unloaded() ? "left" : "stayed");
    }));
    takeLog();
    platform::events::Event leave("leave");
    EXPECT_TRUE(a->fire(leave));
    EXPECT_EQ(takeLog(), (Log{"B.init", "A.View.Unloaded", "B.View.Activated", "A.left"}));
    // The dispatch has ended but no time has passed: the screen goes with the next step of the
    // clock, not with the return of fire().
    EXPECT_TRUE(alive);
    kel::test::advance(1);
    EXPECT_FALSE(alive);
}

// --- the slide ---

TEST_F(ViewsTest, theSlideWaitsTwoFramesThenMovesBothPicturesForItsDuration) {
    Views& views = slideArea();
    views.show(classOf<ScreenA>());
    takeLog();
    View* b = views.show(classOf<ScreenB>());
    auto& slide = slideOf(views);
    EXPECT_TRUE(slide.changing());
    EXPECT_FALSE(b->visible());
    // The outgoing picture is taken during the call, since A itself is unloaded there and could
    // not be drawn later.
    ASSERT_NE(slide.oldSnapshot(), nullptr);
    // After one frame the old picture still covers the area unmoved and the new one has not been
    // taken.
    nextFrames(1);
    EXPECT_EQ(slide.oldSnapshot()->x(), 0);
    EXPECT_EQ(slide.newSnapshot(), nullptr);
    nextFrames(1);
    ASSERT_NE(slide.newSnapshot(), nullptr);
    auto* bitmap = dynamic_cast<platform::display::Bitmap*>(&slide.newSnapshot()->getChildAt(0));
    ASSERT_NE(bitmap, nullptr);
    // A copy of the shared pointer, so that the pixels can still be asked whether they were
    // disposed once the slide has let go of them.
    const auto pixels = bitmap->bitmapData();
    EXPECT_EQ(pixels->width(), 400);
    // Half of the 300 ms: the new picture is between the right edge (400) and its place (0), while
    // the old one moves off to the left and fades.
    kel::test::advance(150);
    EXPECT_GT(slide.newSnapshot()->x(), 0);
    EXPECT_LT(slide.newSnapshot()->x(), 400);
    EXPECT_LT(slide.oldSnapshot()->x(), 0);
    EXPECT_LT(slide.oldSnapshot()->alpha(), 1);
    // 270 ms in all, short of the 300, so B is not activated yet; the two frames that follow carry
    // the slide past its end.
    kel::test::advance(120);
    EXPECT_EQ(takeLog(), (Log{"B.init", "A.View.Unloaded"}));
    kel::test::advance(2 * kel::test::kFrameMs);
    EXPECT_EQ(takeLog(), (Log{"B.View.Activated"}));
    EXPECT_FALSE(slide.changing());
    EXPECT_TRUE(b->visible());
    EXPECT_TRUE(pixels->disposed());
    // The area holds its clip and the screen, nothing else.
    EXPECT_EQ(views.numChildren(), 2u);
    // The slide gives the screen back clipped by the manager's own mask.
    EXPECT_EQ(b->mask(), views.viewMask());
}

// A request mid-slide shows and activates the incoming screen at once, which then leaves; one
// during the waiting frames drops it without an activation.
TEST_F(ViewsTest, aNewRequestEndsTheSlideUnderWay) {
    // One frame stops the slide while it waits and has no incoming picture; three frames stop it
    // in motion.
    for (int waited : {1, 3}) {
        SCOPED_TRACE(waited);
        Views& views = slideArea();
        views.show(classOf<ScreenA>());
        View* b = views.show(classOf<ScreenB>());
        // Kept, so that B leaves with a deactivation and can be shown again at the end of the
        // round.
        static_cast<ScreenB*>(b)->setPersistent(true);
        nextFrames(waited);
        takeLog();
        views.show(classOf<ScreenC>());
        const Log moving{"C.init", "B.View.Activated", "B.View.Deactivated"};
        const Log waiting{"C.init", "B.View.Deactivated"};
        // After one frame B is deactivated without ever having been activated, so a screen's
        // handlers cannot count on the two coming in pairs.
        EXPECT_EQ(takeLog(), waited == 1 ? waiting : moving);
        EXPECT_TRUE(slideOf(views).changing());
        EXPECT_EQ(slideOf(views).newSnapshot(), nullptr);  // the new request waits its own frames
        settle();
        EXPECT_EQ(takeLog(), (Log{"C.View.Activated"}));
        // The screen hidden by the interrupted slide comes back shown.
        views.show(classOf<ScreenB>(), nullptr, std::nullopt, false, false, false);
        EXPECT_TRUE(b->visible());
        views.unload();
    }
}

// A change made without transition during a slide activates its screen once: the slide's end
// only shows it.
TEST_F(ViewsTest, aChangeWithoutTransitionDuringASlideActivatesItsScreenOnce) {
    Views& views = slideArea();
    views.show(classOf<ScreenA>());
    views.show(classOf<ScreenB>());
    // Three frames put the slide from A to B in motion, so B is on its way in when C is asked for.
    nextFrames(3);
    takeLog();
    View* c = views.show(classOf<ScreenC>(), nullptr, std::nullopt, false, false, false);
    // B leaves without an activation, although the slide was moving: only a request that itself
    // starts a slide activates the incoming screen first.
    EXPECT_EQ(takeLog(), (Log{"C.init", "B.View.Unloaded", "C.View.Activated"}));
    // The old slide runs on after C is active, so changing() does not mean that the active screen
    // still waits for its activation.
    EXPECT_TRUE(slideOf(views).changing());
    settle();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(c->visible());
    EXPECT_EQ(c->mask(), views.viewMask());
}

TEST_F(ViewsTest, unloadingTheManagerEndsItsSlideAtOnce) {
    // Zero frames unloads right after the call, in the waiting phase, and three frames in the
    // motion. The outgoing picture exists in both, so its pixels can be followed either way.
    for (int waited : {0, 3}) {
        SCOPED_TRACE(waited);
        Views& views = slideArea();
        views.show(classOf<ScreenA>());
        views.show(classOf<ScreenB>());
        nextFrames(waited);
        std::shared_ptr<platform::display::BitmapData> pixels;
        if (auto* old = slideOf(views).oldSnapshot())
            pixels = static_cast<platform::display::Bitmap&>(old->getChildAt(0)).bitmapData();
        takeLog();
        views.unload();
        // A was already unloaded when B was asked for, and B is unloaded without the activation
        // the slide still owed it.
        EXPECT_EQ(takeLog(), (Log{"B.View.Unloaded"}));
        EXPECT_EQ(views.numChildren(), 0u);
        EXPECT_EQ(views.changer(), nullptr);
        ASSERT_NE(pixels, nullptr);
        EXPECT_TRUE(pixels->disposed());
        // Lets the slide's whole time go by to show that no frame callback of it is left to write
        // a late entry.
        settle();
        EXPECT_TRUE(takeLog().empty());
    }
}
