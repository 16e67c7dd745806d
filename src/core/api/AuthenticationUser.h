#pragma once

#include <string>

#include "core/api/Authentication.h"

namespace core::api {

// The account request of Auth and of the plug-in site's sign-in. The password never travels as
// typed: Password is the Base64 SHA-256 digest of the password in lower case, and the plug-in
// form (encryptMoodlePassword) adds the password in Base64 and digests its MD5 digest instead.
class AuthenticationUser : public Authentication {
    KEL_SERIALIZABLE(AuthenticationUser, "core::api")
public:
    AuthenticationUser(const ClientDescription& client, std::string login, std::string password);

    [[nodiscard]] const Text& Login() const { return _login; }
    [[nodiscard]] const Text& Password() const { return _password; }
    [[nodiscard]] const Text& Password25() const { return _password25; }

    // Turns the record into its plug-in form; running it again gives the same values.
    void encryptMoodlePassword();

    void fields(FieldVisitor& v) override;

protected:
    Text _login;
    Text _password;
    Text _password25;
    std::string _typedPassword;  // kept for the plug-in form, never written
};

}  // namespace core::api
