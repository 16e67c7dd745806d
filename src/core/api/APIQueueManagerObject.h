#pragma once

#include "core/api/APIRTMPServiceObject.h"

namespace core::api {

// The queue manager's server.
class APIQueueManagerObject : public APIRTMPServiceObject {
    KEL_SERIALIZABLE(APIQueueManagerObject, "core::api")
public:
    Text serverURL = "";
    Text application = "";

    void fields(FieldVisitor& v) override {
        v.text("serverURL", serverURL);
        v.text("application", application);
        rtmpFields(v);
    }
};

}  // namespace core::api
