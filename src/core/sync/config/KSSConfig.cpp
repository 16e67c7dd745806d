#include "core/sync/config/KSSConfig.h"

#include "core/api/APIKelScreenSharingObject.h"
#include "core/sync/config/RecordText.h"

namespace core::sync::config {

KSSConfig::KSSConfig(const core::api::APIKelScreenSharingObject& record) {
    setUrl(record.serverURL.value_or(""));
    _ip = record.serverIP.value_or("");
    setApplication(record.application.value_or(""));
    fillRTMP(record);
    _rfbPort = RecordText::split(record.rfbPort.value_or(""));
}

std::vector<base::net::RTMPPort> KSSConfig::getRFBConnectionSequence() const {
    std::vector<base::net::RTMPPort> sequence;
    for (const auto port : ports(_rfbPort)) sequence.emplace_back("rtmp", port);
    return sequence;
}

}  // namespace core::sync::config
