#include "AppSharingClip.h"

#include <utility>

void AppSharingClip::setOnEnded(const platform::events::Trackable& owner, EndCall call) {
    _owner = platform::events::Guard(&owner);
    _onEnded = std::move(call);
}

void AppSharingClip::ended() {
    if (!_owner || !_onEnded) return;
    // The call may take the clip off its parent or destroy it: it runs from a copy, last.
    EndCall call = _onEnded;
    call(*this);
}
