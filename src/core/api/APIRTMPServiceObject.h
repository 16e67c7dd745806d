#pragma once

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// What the media server, the queue manager and the screen-sharing service share: the protocols
// to try in order ("rtmp", "rtmpt", "rtmps", "rtmpe") and the ports of each, as texts with ","
// between the items.
class APIRTMPServiceObject : public serializer::Serializable {
    KEL_SERIALIZABLE(APIRTMPServiceObject, "core::api")
public:
    Text protocols = "";
    Text rtmpPorts = "";
    Text rtmptPorts = "";
    Text rtmpsPorts = "";
    Text rtmpePorts;  // none until its element is present
    Text secureProtocol = "rtmps";

    void fields(FieldVisitor& v) override { rtmpFields(v); }

protected:
    void rtmpFields(FieldVisitor& v) {
        v.text("protocols", protocols);
        v.text("rtmpPorts", rtmpPorts);
        v.text("rtmptPorts", rtmptPorts);
        v.text("rtmpsPorts", rtmpsPorts);
        v.text("rtmpePorts", rtmpePorts);
        v.text("secureProtocol", secureProtocol);
    }
};

}  // namespace core::api
