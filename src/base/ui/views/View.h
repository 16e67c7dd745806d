#pragma once

#include <memory>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/ClassOf.h"
#include "base/ui/views/ScreenContext.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/ViewSettings.h"
#include "platform/display/Sprite.h"
#include "base/ui/Unloadable.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Subscription.h"

namespace base::ui::windows {
class Window;
}

namespace base::ui::views {

class Views;
class ViewsEvent;

// A screen: a plain container that its manager (Views) creates, shows, keeps or drops, and that
// learns about its life through the screen events the manager fires on it. Its size is the
// manager's logical size, never the bounds of what it draws.
//
// The constructor runs init(settings) of this class only: a screen that overrides init() calls
// it once more at the end of its own constructor, when its content exists (init() sees
// constructed() true from then on). The manager calls init() again each time it shows the
// instance again.
class View : public platform::display::Sprite, public Unloadable {
public:
    // Called by the manager only (the constructor of every screen class).
    View(Views& manager, const std::string& id, ViewSettingsPtr settings);
    ~View() override;

    // None once unloaded.
    [[nodiscard]] Views* manager() const { return _manager; }
    // The manager's context, from the constructor on, also once unloaded.
    [[nodiscard]] const ScreenContext& context() const { return *_context; }
    [[nodiscard]] const ViewSettingsPtr& settings() const { return _settings; }
    // The record as a derived type, or none.
    template <class S>
    [[nodiscard]] S* settingsAs() const {
        return dynamic_cast<S*>(_settings.get());
    }
    [[nodiscard]] const std::string& id() const { return _id; }
    // Read by the manager when the screen is left: a persistent screen is kept.
    [[nodiscard]] virtual bool persistent() const { return _persistent; }
    // From the screen's "View.Activated" to its "View.Deactivated".
    [[nodiscard]] bool active() const { return _active; }
    [[nodiscard]] bool constructed() const { return _constructed; }
    [[nodiscard]] bool unloaded() const override { return _unloaded; }
    // The manager's logical size (0 × 0 once unloaded).
    [[nodiscard]] geom::Size size() const;
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    // The window whose content area shows the screen, or none.
    [[nodiscard]] windows::Window* parentWindow() const;

    // Keeps the record, unloading the one held before when it is another.
    virtual void init(ViewSettingsPtr settings);
    // Stops following the manager, unloads the record, fires "View.Unloaded", releases the
    // screen's lifetime, unloads its children (last first, see unloadChildren) and removes the
    // listeners recorded for it in the listener registry; once only. Screens undo what is not a
    // child (models, timers outside their lifetime, pop-ups on other layers) first, then call it.
    void unload() override;

protected:
    // Keeps `active` from the screen's own activation events.
    virtual void _internalViewHandler(ViewEvent& event);
    // The manager's "Views.Resized" becomes the screen's "View.Resized".
    virtual void _intervalViewsHandler(ViewsEvent& event);

    std::string _id;
    ViewSettingsPtr _settings;
    bool _persistent = false;
    bool _active = false;
    bool _constructed = false;

private:
    Views* _manager;
    const ScreenContext* _context;
    bool _unloaded = false;
    platform::events::Subscription _managerResized;
    // Its own activation events, heard until the screen is destroyed.
    platform::events::Subscription _activated;
    platform::events::Subscription _deactivated;

protected:
    // What the screen and its subclasses must undo: released by unload().
    platform::events::Lifetime _lifetime;
};

// A screen class as a value: it makes screens with (manager, id, settings) and tells whether a
// screen is an instance of it or of a subclass. An empty value stands for any class. The screen
// finds its context through the manager.
using ViewClass = ClassOf<View, Views&, const std::string&, ViewSettingsPtr>;

}  // namespace base::ui::views
