#pragma once

#include "core/api/APIRTMPServiceObject.h"

namespace core::api {

// The KSS screen-sharing service.
class APIKelScreenSharingObject : public APIRTMPServiceObject {
    KEL_SERIALIZABLE(APIKelScreenSharingObject, "core::api")
public:
    Text serverID = "";
    Text serverURL = "";
    Text serverIP = "";  // used on the RFB route
    Text minimumVersion = "";
    Text proposedVersion = "";
    Text minimumMacVersion = "";
    Text proposedMacVersion = "";
    Text pluginUrl = "";
    Text cabFile = "";
    Text xpiFile = "";
    Text dmgFile = "";
    Text CLSID = "";
    Text rfbPort = "";  // RFB ports separated by ","
    Text application = "";
    Text httpPort = "";
    Text connectionTries = "";

    void fields(FieldVisitor& v) override {
        v.text("serverID", serverID);
        v.text("serverURL", serverURL);
        v.text("serverIP", serverIP);
        v.text("minimumVersion", minimumVersion);
        v.text("proposedVersion", proposedVersion);
        v.text("minimumMacVersion", minimumMacVersion);
        v.text("proposedMacVersion", proposedMacVersion);
        v.text("pluginUrl", pluginUrl);
        v.text("cabFile", cabFile);
        v.text("xpiFile", xpiFile);
        v.text("dmgFile", dmgFile);
        v.text("CLSID", CLSID);
        v.text("rfbPort", rfbPort);
        v.text("application", application);
        rtmpFields(v);
        v.text("httpPort", httpPort);
        v.text("connectionTries", connectionTries);
    }
};

}  // namespace core::api
