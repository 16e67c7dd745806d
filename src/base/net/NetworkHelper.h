#pragma once

#include <string>

#include "base/net/NetworkDetector.h"

namespace base::net {

// Whether the device has a network connection, as the network probe last found it. The
// platform offers no list of network interfaces here, so every query reads the probe.
class NetworkHelper {
public:
    NetworkHelper() = delete;

    // Creates the detector on first use, then activates it with the address and period.
    static void activateDetection(const std::string& url, double interval = NetworkDetector::kDefaultInterval);
    static void deactivateDetection();

    [[nodiscard]] static NetworkDetector* detector();
    [[nodiscard]] static bool detectionIsActive();
    [[nodiscard]] static bool wifiConnectionIsActive();
    [[nodiscard]] static bool mobileConnectionIsActive();
    [[nodiscard]] static bool connectionAvailable();
};

}  // namespace base::net
