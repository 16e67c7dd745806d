#include "base/net/NetworkHelper.h"

namespace base::net {

namespace {
// The detector lives for the rest of the run once created. It is never destroyed: its transfer
// would otherwise be cancelled after the HTTP client is gone at exit.
NetworkDetector* theDetector = nullptr;
}  // namespace

void NetworkHelper::activateDetection(const std::string& url, double interval) {
    if (!theDetector) theDetector = new NetworkDetector();
    theDetector->activate(url, interval);
}

void NetworkHelper::deactivateDetection() {
    if (theDetector && theDetector->active()) theDetector->deactivate();
}

NetworkDetector* NetworkHelper::detector() { return theDetector; }

bool NetworkHelper::detectionIsActive() { return theDetector && theDetector->active(); }

bool NetworkHelper::wifiConnectionIsActive() { return theDetector && theDetector->result(); }

bool NetworkHelper::mobileConnectionIsActive() { return theDetector && theDetector->result(); }

bool NetworkHelper::connectionAvailable() { return theDetector && theDetector->result(); }

}  // namespace base::net
