#pragma once

#include <functional>

#include "base/ui/UIAnimatedClip.h"
#include "platform/events/Weak.h"

// The base of the share viewer's overlay clips: a clip whose animation ends by itself and then
// tells whoever asked, through a call bound to that owner's life, so that a clip ending after its
// owner went calls nothing.
class AppSharingClip : public base::ui::UIAnimatedClip {
public:
    using EndCall = std::function<void(AppSharingClip&)>;

    // Replaces the previous call; `owner` guards it.
    void setOnEnded(const platform::events::Trackable& owner, EndCall call);

protected:
    // From a frame script: the animation ended.
    void ended();

private:
    platform::events::Guard _owner;
    EndCall _onEnded;
};
