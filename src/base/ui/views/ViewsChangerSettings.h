#pragma once

namespace base::ui::views {

// The empty base of the transitions' settings records.
class ViewsChangerSettings {
public:
    ViewsChangerSettings() = default;
    virtual ~ViewsChangerSettings() = default;
};

}  // namespace base::ui::views
