/*
 * Checks when a changed component redraws: at the next frame while it is off the display, and with
 * the stage's render event while it is on it, with many changes merged into one redraw. A test
 * component counts its redraws and can run a callback inside them, where the flags can still be
 * read and new changes raised. A new component starts out wholly invalid, so several tests call
 * validate() first to use up that redraw and count from 1. The last two tests cover how style
 * lists are checked, consumed and merged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/UIComponent.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using namespace base::ui;
using platform::display::Stage;

namespace {
// The division rounds down, so 1 is added to make sure that a whole frame passes: at 60 frames a
// second this gives 17 ms against 16.67.
constexpr int kFrameMs = 1000 / platform::runtime::Runtime::kFrameRate + 1;

const char* const kNames[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"};

// A component with ten number styles that counts its redraws and lets a test act inside them.
class Counted : public UIComponent {
public:
    Counted() : UIComponent(defaults()) {}
    // Static because its result goes to the base constructor, before the members of this class
    // exist.
    static Styles defaults() {
        Styles s;
        for (int i = 0; i < 10; ++i) s.emplace_back(kNames[i], double(i));
        return s;
    }
    int redraws = 0;
    std::function<void(Counted&)> during;

protected:
    void _redraw() override {
        // Counted before the callback runs, so a callback that reads 2 is inside the second
        // redraw.
        ++redraws;
        if (during) during(*this);
    }
};
}  // namespace

TEST(UIComponent, aComponentOffTheDisplayIsDrawnAtTheNextFrameAndEveryFlagReadsInvalidUntilThen) {
    Counted c;
    EXPECT_EQ(c.redraws, 0);
    EXPECT_EQ(std::get<double>(c.getStyle("s3")), 3);
    // Reading an unknown style gives an empty value, whereas setting one throws.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.getStyle("never")));
    EXPECT_EQ(c.width(), 100);
    EXPECT_EQ(c.height(), 20);
    c.invalidate(InvalidationKind::SIZE);  // ALL covers it
    EXPECT_TRUE(c.isInvalid(InvalidationKind::SIZE));
    // While everything is invalid, even a name that is not a style reads as invalid.
    EXPECT_TRUE(c.isInvalidStyle("anything"));
    kel::test::advance(kFrameMs);
    EXPECT_EQ(c.redraws, 1);
    for (auto kind : {InvalidationKind::ALL, InvalidationKind::SIZE, InvalidationKind::STYLES, InvalidationKind::STATE})
        EXPECT_FALSE(c.isInvalid(kind));
    for (const char* name : kNames) EXPECT_FALSE(c.isInvalidStyle(name));
}

TEST(UIComponent, tenStyleChangesInOneHandlerEndInOneRedrawThatSeesThemAll) {
    Counted c;
    c.validate();
    std::vector<std::string> seen;
    c.during = [&](Counted& self) {
        for (const char* name : kNames)
            if (self.isInvalidStyle(name)) seen.push_back(name);
        EXPECT_TRUE(self.isInvalid(InvalidationKind::STYLES));
        EXPECT_FALSE(self.isInvalid(InvalidationKind::SIZE));
    };
    for (int i = 0; i < 10; ++i) c.setStyle(kNames[i], double(10 + i));
    // Three frames rather than one, so that a needless extra redraw would show in the count.
    kel::test::advance(3 * kFrameMs);
    EXPECT_EQ(c.redraws, 2);
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(std::get<double>(c.getStyle("s9")), 19);
}

TEST(UIComponent, onTheDisplayTheRedrawComesWithTheRenderEventBeforeTheFrameIsDrawn) {
    Stage stage(50, 50);
    auto& c = stage.addChild(std::make_unique<Counted>());
    kel::test::advance(kFrameMs);
    c.setSize(30, 10);
    EXPECT_EQ(c.redraws, 1);
    // No time passes between setSize() and here, so the second redraw can only come from the
    // render event.
    stage.render();
    EXPECT_EQ(c.redraws, 2);
    EXPECT_EQ(c.width(), 30);
    // The render event has used up the change, so the following frames must not draw it again.
    kel::test::advance(3 * kFrameMs);
    EXPECT_EQ(c.redraws, 2);
}

TEST(UIComponent, aComponentTakenOffTheDisplayBeforeItsRenderEventIsStillDrawn) {
    Stage stage(50, 50);
    auto& c = stage.addChild(std::make_unique<Counted>());
    c.validate();
    c.setStyle("s1", 5.0);
    // The returned pointer keeps the component alive, and with it the reference c. Off the stage
    // it is no longer reached by render(), so the pending change has to be drawn at a frame.
    auto taken = stage.removeChild(c);
    stage.render();
    kel::test::advance(kFrameMs);
    EXPECT_EQ(c.redraws, 2);
    c.setStyle("s1", 6.0);
    kel::test::advance(kFrameMs);
    EXPECT_EQ(c.redraws, 3);
}

// A change raised while the component redraws is not lost: it is drawn at the next frame, and a
// hook that always raises one redraws once a frame instead of holding the loop.
TEST(UIComponent, aChangeRaisedDuringARedrawIsDrawnAtTheNextFrameOnly) {
    for (bool onStage : {false, true}) {
        SCOPED_TRACE(onStage ? "on the display" : "off the display");
        Stage stage(50, 50);
        std::unique_ptr<Counted> own = std::make_unique<Counted>();
        // Either the stage or own holds the component; after the move own is empty.
        Counted& c = onStage ? stage.addChild(std::move(own)) : *own;
        c.validate();
        std::vector<bool> sawS2;
        c.during = [&](Counted& self) {
            sawS2.push_back(self.isInvalidStyle("s2"));
            // Raised only in the second redraw. The flag must outlive that redraw and be seen by
            // the third, which gives false, then true.
            if (self.redraws == 2) self.setStyle("s2", 1.0);
        };
        c.setStyle("s1", 1.0);
        kel::test::advance(kFrameMs);
        stage.render();
        EXPECT_EQ(c.redraws, 2);
        EXPECT_TRUE(c.isInvalidStyle("s2"));
        kel::test::advance(kFrameMs);
        EXPECT_EQ(c.redraws, 3);
        EXPECT_EQ(sawS2, (std::vector<bool>{false, true}));

        c.during = [](Counted& self) { self.invalidate(InvalidationKind::STATE); };
        c.invalidate(InvalidationKind::STATE);
        const int before = c.redraws;
        kel::test::advance(5 * kFrameMs);
        stage.render();
        // About one redraw for each of the five frames, with one more or less allowed for where
        // the frames fall.
        EXPECT_GE(c.redraws - before, 4);
        EXPECT_LE(c.redraws - before, 6);
        c.unload();
    }
}

TEST(UIComponent, stylesOutsideTheDefaultsAreRefusedAndAListIsConsumedUpToTheBadPair) {
    Counted c;
    try {
        c.setStyle("colour", 1.0);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Le style colour n'est pas compatible avec ce composant.");
    }
    EXPECT_TRUE(std::holds_alternative<std::monostate>(c.getStyle("colour")));

    Styles list{{"s0", 7.0}, {"s1", 8.0}};
    // The list is taken by reference, and each pair is removed once it is applied.
    c.setStyles(list);
    EXPECT_TRUE(list.empty());
    Styles bad{{"s2", 9.0}, {"nope", 1.0}, {"s3", 9.0}};
    EXPECT_THROW(c.setStyles(bad), std::invalid_argument);
    // s2 was applied and removed before the error. The refused pair stays at the front, and s3
    // behind it keeps its default of 3.
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad.front().first, "nope");
    EXPECT_EQ(std::get<double>(c.getStyle("s2")), 9);
    EXPECT_EQ(std::get<double>(c.getStyle("s3")), 3);
}

TEST(UIComponent, appendToStylesKeepsTheCallersValuesUnlessOverwriting) {
    struct Case {
        bool overwrite;
        std::size_t size;
    };
    // Overwriting does not replace the caller's pair but appends a second "a" behind it: three
    // pairs, the first still 1 and the last 5. Without it the known name is skipped and two
    // remain.
    for (const Case c : {Case{false, 2}, Case{true, 3}}) {
        Styles list{{"a", 1.0}, {"b", 2.0}};
        Styles& same = UIComponent::appendToStyles(list, {{"a", 5.0}}, c.overwrite);
        EXPECT_EQ(&same, &list);
        ASSERT_EQ(list.size(), c.size);
        EXPECT_EQ(std::get<double>(list.front().second), 1);
        if (c.overwrite) {
            EXPECT_EQ(std::get<double>(list.back().second), 5);
        }
    }
    // A name that the list lacks is added even without overwriting.
    Styles none;
    UIComponent::appendToStyles(none, {{"x", 1.0}});
    EXPECT_EQ(none.size(), 1u);
}
