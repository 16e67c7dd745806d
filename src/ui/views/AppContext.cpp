/*
 * Finds the application's context behind a toolkit context through find(), and settles what a
 * caller gets when there is none: an exception from of(), null from activitiesOf(), and an address
 * built on an empty server from pictureAddressOf().
 */
#include "ui/views/AppContext.h"

#include <stdexcept>

#include "core/Kel.h"

namespace ui::views {

const AppContext& AppContext::of(const base::ui::views::ScreenContext& context) {
    if (const AppContext* found = find(context)) return *found;
    throw std::logic_error("AppContext: the screen area was given no application context");
}

core::activities::Activities* AppContext::activitiesOf(const base::ui::views::ScreenContext& context) {
    const AppContext* app = find(context);
    return app ? app->kel().activitiesModel() : nullptr;
}

std::string AppContext::pictureAddressOf(const base::ui::views::ScreenContext& context, std::string_view pictureID) {
    const AppContext* app = find(context);
    return app ? app->kel().pictureAddress(pictureID) : core::Kel::pictureURLOn({}, pictureID);
}

}  // namespace ui::views
