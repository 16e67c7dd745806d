#pragma once

#include "core/api/APIRTMPServiceObject.h"

namespace core::api {

// The media server of the live sessions.
class APIFlashMediaObject : public APIRTMPServiceObject {
    KEL_SERIALIZABLE(APIFlashMediaObject, "core::api")
public:
    Text serverURL = "";
    Text serverURLBeta = "";   // for beta rooms; empty for none
    Text centralizeData = "";  // a number: non-zero when sessions lie under the application's name
    Text application = "";

    void fields(FieldVisitor& v) override {
        v.text("serverURL", serverURL);
        v.text("serverURLBeta", serverURLBeta);
        v.text("centralizeData", centralizeData);
        v.text("application", application);
        rtmpFields(v);
    }
};

}  // namespace core::api
