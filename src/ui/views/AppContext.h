#pragma once

#include <string>
#include <string_view>

#include "base/ui/views/ScreenContext.h"

class IShell;
namespace core {
class Kel;
}
namespace core::activities {
class Activities;
}

namespace ui::views {

// The context of this application's screens and windows: the toolkit's part, the back-end facade
// and the shell, for its services and the navigation between the full screens. The shell makes
// one for its screen area; a test makes one over its own facade and a stand-in shell.
class AppContext : public base::ui::views::ScreenContext {
public:
    AppContext(base::xml::TextsXML& texts, core::Kel& kel, IShell& shell)
        : ScreenContext(texts), _kel(&kel), _shell(&shell) {}

    [[nodiscard]] core::Kel& kel() const { return *_kel; }
    [[nodiscard]] IShell& shell() const { return *_shell; }

    // The application's context of a manager, or none where it was given the toolkit's only (the
    // panes of a test page).
    [[nodiscard]] static const AppContext* find(const base::ui::views::ScreenContext& context) {
        return dynamic_cast<const AppContext*>(&context);
    }
    // The same for the screens that cannot do without it: throws std::logic_error.
    [[nodiscard]] static const AppContext& of(const base::ui::views::ScreenContext& context);
    // The facade's activities model where the context has a facade (and the model exists).
    [[nodiscard]] static core::activities::Activities* activitiesOf(const base::ui::views::ScreenContext& context);
    // The address of a picture on the facade's server (on none without a facade).
    [[nodiscard]] static std::string pictureAddressOf(const base::ui::views::ScreenContext& context,
                                                      std::string_view pictureID);

private:
    core::Kel* _kel;
    IShell* _shell;
};

}  // namespace ui::views
