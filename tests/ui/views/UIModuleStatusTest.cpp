/*
 * Checks a status block made of a title, a prompt and an optional icon: which pieces are on the
 * display, when the icon is reused, and where everything stands for a given size. Each test puts a
 * block on the stage, sets a status and compares positions worked out from the fields' measured
 * text, so the expectations follow the font in use.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/ui/UISprite.h"
#include "base/ui/UiFixture.h"
#include "ui/views/UIModuleStatus.h"

using base::geom::Size;
using base::ui::GraphicClass;
using ui::views::UIModuleStatus;

namespace {

// Icons of known sizes.
template <int W, int H>
class Box : public base::ui::UISprite {
public:
    // Each size is a type of its own, so Tall and Small count as different icon classes while the
    // drawn rectangle gives their exact size.
    Box() {
        graphics().beginFill(0x336699);
        graphics().drawRect(0, 0, W, H);
    }
};
using Tall = Box<60, 80>;
using Small = Box<20, 10>;

class StatusBlock : public kel::test::UiFixture {
protected:
    // The stage owns the block; the reference is good for as long as the block stays there.
    UIModuleStatus& make(Size size = Size(400, 300)) { return stage.addChild(std::make_unique<UIModuleStatus>(size)); }
};

TEST_F(StatusBlock, anEmptyStatusShowsNothingYetCountsAsShown) {
    UIModuleStatus& s = make();
    EXPECT_FALSE(s.shown());
    s.setStatus();
    EXPECT_TRUE(s.shown());
    EXPECT_EQ(s.numChildren(), 0u);
    EXPECT_EQ(s.icon(), nullptr);
}

TEST_F(StatusBlock, theSameIconClassKeepsItsInstanceAndNoneRemovesIt) {
    UIModuleStatus& s = make();
    s.setStatus("Chargement", "", GraphicClass::of<Tall>());
    auto* first = s.icon();
    ASSERT_TRUE(dynamic_cast<Tall*>(first));
    EXPECT_FALSE(first->filters().empty());
    s.setStatus("Erreur", "Réessayez", GraphicClass::of<Tall>());
    // The pointer is compared, not the type: a new instance of the same class would fail here.
    EXPECT_EQ(s.icon(), first);
    s.setStatus("Erreur", "", GraphicClass::of<Small>());
    EXPECT_TRUE(dynamic_cast<Small*>(s.icon()));
    s.setStatus("Erreur");
    EXPECT_EQ(s.icon(), nullptr);
    // The empty prompt is off the display, the title on it.
    EXPECT_EQ(s.numChildren(), 1u);
    EXPECT_EQ(s.labelField()->parent(), nullptr);
}

TEST_F(StatusBlock, aTitleWiderThanHalfTheModuleWrapsAndTheBlockIsCentredOnIt) {
    UIModuleStatus& s = make();
    s.setStatus("Le document partagé n'est pas encore disponible pour les participants");
    auto* t = s.titleField();
    EXPECT_GT(t->numLines(), 1);
    // Half of the module's 400 is the widest a title's line may be.
    EXPECT_LE(t->textWidth(), 200);
    EXPECT_DOUBLE_EQ(t->x(), (400 - t->textWidth()) / 2);
    EXPECT_DOUBLE_EQ(t->y(), (300 - t->textHeight()) / 2);
}

TEST_F(StatusBlock, aTallIconIsCentredAndTheTextsStartAtItsTop) {
    UIModuleStatus& s = make();
    s.setStatus("Titre", "Invite", GraphicClass::of<Tall>());
    auto* icon = s.icon();
    auto* t = s.titleField();
    auto* p = s.labelField();
    // The placement below holds only while the texts are lower than the 80 px icon.
    ASSERT_LT(t->textHeight() + p->textHeight(), 80);
    const double textWidth = std::max(t->textWidth(), p->textWidth());
    EXPECT_DOUBLE_EQ(icon->x(), (400 - (60 + UIModuleStatus::kIconGap + textWidth)) / 2);
    // (300 - 80) / 2 = 110.
    EXPECT_DOUBLE_EQ(icon->y(), 110);
    EXPECT_DOUBLE_EQ(t->x(), icon->x() + 60 + UIModuleStatus::kIconGap);
    EXPECT_DOUBLE_EQ(t->y(), icon->y());
    EXPECT_DOUBLE_EQ(p->x(), t->x());
    EXPECT_DOUBLE_EQ(p->y(), t->y() + t->textHeight());

    // A small icon is centred against the texts instead.
    s.setStatus("Titre", "Invite", GraphicClass::of<Small>());
    const double h = t->textHeight() + p->textHeight();
    EXPECT_DOUBLE_EQ(t->y(), (300 - h) / 2);
    // For texts 40 px high, they start at 130 and the 10 px icon at 130 + 15 = 145.
    EXPECT_DOUBLE_EQ(s.icon()->y(), (300 - h) / 2 + (h - 10) / 2);
}

TEST_F(StatusBlock, sizesChangeTheFieldsAndOnlySetSizeLaysOutAgain) {
    UIModuleStatus& s = make();
    s.setSize(600, 200);
    EXPECT_DOUBLE_EQ(s.titleField()->width(), 300);
    EXPECT_DOUBLE_EQ(s.labelField()->width(), 300);
    // Sizing works before a status is set, and puts nothing on the display.
    EXPECT_EQ(s.numChildren(), 0u);

    s.setStatus("Titre");
    const double x = s.titleField()->x();
    // setWidth() alone leaves the title where it was; setSize() then moves it by half of the 200
    // px gained.
    s.setWidth(800);
    EXPECT_DOUBLE_EQ(s.width(), 800);
    EXPECT_DOUBLE_EQ(s.titleField()->x(), x);
    s.setSize(800, 200);
    EXPECT_DOUBLE_EQ(s.titleField()->x(), x + 100);
}

}  // namespace
