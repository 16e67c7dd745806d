#pragma once

#include <string>

#include "platform/events/Event.h"

namespace core::sync::module::appSharing {

// A change of the share as a whole, fired on the application-sharing model; it carries its type
// alone.
class AppSharingEvent : public platform::events::Event {
public:
    // The end of every activation, whether the connection could be started or not.
    static constexpr const char* ACTIVATING = "ApplicationSharing.Activating";
    // The share's stream started playing (again after each reconnection).
    static constexpr const char* ACTIVATED = "ApplicationSharing.Activated";
    // The end of every deactivation.
    static constexpr const char* DEACTIVATED = "ApplicationSharing.Deactivated";
    // A user other than the host took control.
    static constexpr const char* RDC_ACTIVATED = "ApplicationSharing.RDCActivated";
    // Control passed from one such user to another.
    static constexpr const char* CONTROL_CHANGED = "ApplicationSharing.ControlChanged";
    // Control came back to the host.
    static constexpr const char* RDC_DEACTIVATED = "ApplicationSharing.RDCDeactivated";
    // The share cannot be shown: its stream failed, its connection could not be made, or its
    // address was refused. The share stays active.
    static constexpr const char* ACTIVATION_ERROR = "ApplicationSharing.ActivationError";

    explicit AppSharingEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace core::sync::module::appSharing
