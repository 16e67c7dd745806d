#pragma once

#include <memory>

namespace base::ui::views {

// The base of every screen's settings record. A screen keeps its record until it is given
// another one, which unloads the old: unload() releases what a derived record holds.
class ViewSettings {
public:
    ViewSettings() = default;
    virtual ~ViewSettings() = default;
    ViewSettings(const ViewSettings&) = delete;
    ViewSettings& operator=(const ViewSettings&) = delete;

    virtual void unload() {}
};

// Records are shared between whoever built them and the screens they configure (a window keeps
// its initial screen's record and hands it over each time it shows that screen).
using ViewSettingsPtr = std::shared_ptr<ViewSettings>;

}  // namespace base::ui::views
