#include "core/sync/config/FMSConfig.h"

#include "core/api/APIFlashMediaObject.h"
#include "core/sync/config/RecordText.h"

namespace core::sync::config {

FMSConfig::FMSConfig(const core::api::APIFlashMediaObject& record, bool betaRoom) {
    const bool beta = betaRoom && record.serverURLBeta && !record.serverURLBeta->empty();
    setUrl((beta ? record.serverURLBeta : record.serverURL).value_or(""));
    setApplication(record.application.value_or(""));
    fillRTMP(record);
    _centralizeData = RecordText::toUint(record.centralizeData) != 0;
}

}  // namespace core::sync::config
