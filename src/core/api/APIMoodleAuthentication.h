#pragma once

#include "core/api/UApi.h"

namespace core::api {

// The answer of the plug-in site's sign-in: a single-sign-on token and the Kel server's address.
class APIMoodleAuthentication : public UApi {
    KEL_SERIALIZABLE(APIMoodleAuthentication, "core::api")
public:
    APIMoodleAuthentication() : UApi(std::nullopt, "Authentication") {}

    Text SSOToken = "";
    Text URLKel = "";  // the base address of every later call, used unchanged

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("SSOToken", SSOToken);
        v.text("URLKel", URLKel);
    }
};

}  // namespace core::api
