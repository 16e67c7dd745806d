// Screens made through a context alone: no shell registered and no facade running, so whatever
// they show, hear and ask for comes from the context their area was given.
#include <gtest/gtest.h>

#include <memory>

#include "AppInvokeAction.h"
#include "IShell.h"
#include "base/ui/UiFixture.h"
#include "base/ui/views/Views.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "support/FakeShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/ViewAuthentication.h"
#include "ui/views/ViewDisconnection.h"
#include "ui/views/settings/ViewDisconnectionSettings.h"

using kel::test::advance;

namespace {

class ThroughContext : public kel::test::UiFixture {
protected:
    ThroughContext() {
        // A facade registers itself as the running one when made: one more made and dropped
        // leaves none running, while the shell's own lives on.
        { core::Kel dropped; }
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(shell.context, base::geom::Size(400, 300)));
    }
    ~ThroughContext() override {
        area->unload();
        advance(1);
    }
    template <class V>
    V& show(base::ui::views::ViewSettingsPtr settings = nullptr) {
        return *static_cast<V*>(area->show(base::ui::views::ViewClass::of<V>(), std::move(settings)));
    }

    kel::test::FakeShell shell{"fr-CA"};
    base::ui::views::Views* area = nullptr;
};

}  // namespace

TEST_F(ThroughContext, aScreenTakesItsTextsAndNavigationFromTheContext) {
    ASSERT_EQ(IShell::current(), nullptr);
    ASSERT_EQ(core::Kel::inst(), nullptr);
    auto& screen = show<ui::views::ViewDisconnection>(
        std::make_shared<ui::views::settings::ViewDisconnectionSettings>(
            ui::views::settings::ViewDisconnectionSettings::ACCESS_ACTIVITY));
    EXPECT_EQ(&screen.context(), &shell.context);
    ASSERT_NE(screen.disconnectionButton(), nullptr);
    EXPECT_EQ(screen.disconnectionButton()->label(), shell.texts().getText("views.viewDisconnection.disconnectionBtn"));
    advance(100);
    inject.click(*screen.disconnectionButton());
    advance(200);
    EXPECT_TRUE(shell.called("accessHome"));
}

// The screen hears the context's facade: a sign-in that succeeds on a server too old for
// accounts ends as a failure, and the screen signs out of that facade.
TEST_F(ThroughContext, aScreenHearsTheContextsFacade) {
    ASSERT_EQ(core::Kel::inst(), nullptr);
    shell.invokeSettings().action = AppInvokeAction::USER_LOGIN;
    auto& screen = show<ui::views::ViewAuthentication>();
    ASSERT_EQ(screen.status(), ui::views::ViewAuthentication::STATUS_INPROGRESS);
    core::events::KelCoreEvent success(core::events::KelCoreEvent::CONNECTION_SUCCESS);
    shell.kel().dispatchEvent(success);
    EXPECT_EQ(screen.status(), ui::views::ViewAuthentication::STATUS_FAILED);
}
