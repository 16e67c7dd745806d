#pragma once

#include "base/net/IRTMPConnection.h"

namespace core::sync::module::appSharing {

// The screen-sharing connection as the model hands it out: the RTMP connection's interface
// (calls, their events, the connected flag), with nothing added.
using IAppSharingConnection = base::net::IRTMPConnection;

}  // namespace core::sync::module::appSharing
