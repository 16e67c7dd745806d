#pragma once

#include "core/api/UApi.h"

namespace core::api {

// The answer of Auth, AuthGuest, CreateGuest and AuthSSO.
class APIAuthenticationObject : public UApi {
    KEL_SERIALIZABLE(APIAuthenticationObject, "core::api")
public:
    APIAuthenticationObject() = default;

    Text Time;     // the server's time; nothing reads it
    Text Version;  // the server's version, dotted
    Text Info;     // shown by the sign-in screen when the client version is refused
    Text InfoUrl;

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("Time", Time);
        v.text("Version", Version);
        v.text("Info", Info);
        v.text("InfoUrl", InfoUrl);
    }
};

}  // namespace core::api
