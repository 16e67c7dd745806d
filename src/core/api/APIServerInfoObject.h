#pragma once

#include "core/api/APIFlashMediaObject.h"
#include "core/api/APIKelScreenSharingObject.h"
#include "core/api/APIQueueManagerObject.h"
#include "core/api/APIRecordingsObject.h"
#include "core/api/UApi.h"

namespace core::api {

// The answer of GetServerInfo: four nested records, each filled in place when present.
class APIServerInfoObject : public UApi {
    KEL_SERIALIZABLE(APIServerInfoObject, "core::api")
public:
    explicit APIServerInfoObject(Text token = std::nullopt) : UApi(std::move(token)) {}

    APIFlashMediaObject flashMedia;
    APIKelScreenSharingObject kelScreenSharing;
    APIQueueManagerObject queueManager;
    APIRecordingsObject recordings;

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.record("flashMedia", flashMedia);
        v.record("kelScreenSharing", kelScreenSharing);
        v.record("queueManager", queueManager);
        v.record("recordings", recordings);
    }
};

}  // namespace core::api
