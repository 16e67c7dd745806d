#pragma once

#include <memory>

#include "base/ui/ClassOf.h"
#include "base/ui/views/ViewsChangerSettings.h"
#include "platform/events/Trackable.h"

namespace base::ui::views {

class View;
class Views;

// The transition of a screen manager: it performs a change that the manager has already
// recorded. This one changes at once: the incoming screen is activated, then the outgoing one is
// removed through the manager.
class ViewsChanger : public platform::events::Trackable {
public:
    ViewsChanger(Views& views, std::shared_ptr<ViewsChangerSettings> settings);
    virtual ~ViewsChanger() = default;
    ViewsChanger(const ViewsChanger&) = delete;
    ViewsChanger& operator=(const ViewsChanger&) = delete;

    // None once unloaded.
    [[nodiscard]] Views* views() const { return _views; }
    [[nodiscard]] bool changing() const { return _changing; }
    [[nodiscard]] const std::shared_ptr<ViewsChangerSettings>& settings() const { return _settings; }

    // Removes the outgoing screen through the manager without forcing, and fires
    // "View.Activated" on the incoming one when the change completes.
    virtual void show(View& newView, View* oldView = nullptr, bool goingBack = false);
    // Ends a running transition at once; the manager calls it from its own unload.
    virtual void unload();

protected:
    bool _changing = false;

private:
    Views* _views;
    std::shared_ptr<ViewsChangerSettings> _settings;
};

// A changer class as a value, made with (manager, settings).
using ViewsChangerClass = ClassOf<ViewsChanger, Views&, std::shared_ptr<ViewsChangerSettings>>;

}  // namespace base::ui::views
