// The activities page of the gallery against its references on both screens: the week, a day, the
// date picker and the week list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/app/App.h"
#include "base/ui/Language.h"
#include "base/ui/UIComponent.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Window.h"
#include "gallery/ActivitiesPage.h"
#include "gallery/Gallery.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/Loop.h"
#include "support/Snapshot.h"
#include "ui/views/activities/DateModule.h"
#include "ui/views/activities/ViewActivitiesList.h"

namespace {

using Device = platform::host::HostSettings::Device;
using ui::views::activities::DateModule;
const std::pair<const char*, Device> kDevices[] = {{"phone", Device::Phone}, {"tablet", Device::Tablet}};

struct Pretending {
    explicit Pretending(Device device) {
        platform::host::HostSettings s;
        s.device = device;
        platform::host::Host::get().configure(s);
    }
};

// The activities page on the device's screen, its list answered.
struct ActivitiesScreen : Pretending {
    explicit ActivitiesScreen(Device device) : Pretending(device), language(base::app::App::language().localizedLanguage()) {
        ui::views::activities::ViewActivitiesList::setLastMode(DateModule::WEEK);
        pages = kel::gallery::build("activities", stage);
        kel::test::advance(2000);
    }
    ~ActivitiesScreen() {
        if (pages) pages->unload();
        kel::test::advance(1);
        ui::views::activities::ViewActivitiesList::setLastMode(DateModule::WEEK);
        base::app::App::language().setLocalizedLanguage(language);
        platform::input::InputManager::setTouchMode(platform::input::TouchMode::TouchPoint);
        platform::host::Host::get().configure({});
        base::app::App::settings() = {};
    }
    DateModule& module() const {
        auto& page = dynamic_cast<kel::gallery::ActivitiesPage&>(*pages->activeView());
        return *page.pane()->dateModule();
    }
    void tap(const base::ui::UIComponent& button) {
        const auto c = button.localToGlobal({button.width() / 2, button.height() / 2});
        inject.click(c.x, c.y);
        kel::test::advance(2000);  // the click delay, the request and the openings
    }
    ::testing::AssertionResult matches(const std::string& frame, const char* device) {
        stage.render();
        return kel::test::matchesReference(stage.frame(), "ui/references/activities-" + frame + "-" + device + ".png");
    }

    platform::display::Stage stage{platform::host::Host::get().screen().width, platform::host::Host::get().screen().height};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    std::string language;
    base::ui::views::Views* pages = nullptr;
};

}  // namespace

TEST(ActivitiesGallery, theWeekADayThePickerAndTheWeekListMatchTheirReferences) {
    for (const auto& [name, device] : kDevices) {
        SCOPED_TRACE(name);
        ActivitiesScreen screen(device);
        ASSERT_NE(screen.pages, nullptr);
        EXPECT_TRUE(screen.matches("week", name));
        screen.tap(*screen.module().modeButton(DateModule::DAY));
        EXPECT_TRUE(screen.matches("day", name));
        screen.tap(*screen.module().selectionButton());
        ASSERT_NE(screen.module().datePicker(), nullptr);
        EXPECT_TRUE(screen.matches("picker", name));
        screen.module().datePicker()->close();
        kel::test::advance(2000);
        screen.tap(*screen.module().modeButton(DateModule::WEEK));
        screen.tap(*screen.module().selectionButton());
        EXPECT_TRUE(screen.matches("weeklist", name));
    }
}
