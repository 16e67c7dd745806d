#pragma once

#include "core/api/Authentication.h"

namespace core::api {

// The request of AuthSSO: a single-sign-on token from an invitation link or a plug-in site.
class AuthenticationSSO : public Authentication {
    KEL_SERIALIZABLE(AuthenticationSSO, "core::api")
public:
    explicit AuthenticationSSO(const ClientDescription& client, Text ssoToken = "")
        : Authentication(client), _ssoToken(std::move(ssoToken)) {}

    [[nodiscard]] const Text& SSOToken() const { return _ssoToken; }

    void fields(FieldVisitor& v) override {
        Authentication::fields(v);
        v.text("SSOToken", _ssoToken, serializer::Access::ReadOnly);
    }

protected:
    Text _ssoToken;
};

}  // namespace core::api
