#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "AppInvokeAction.h"

// One invitation or connection request: what a "kel:" link asks for, or what the sign-in and
// join forms fill in before a sign-in starts. Identifiers stay as the link wrote them (escapes
// included); names are decoded.
class AppInvoke {
public:
    AppInvoke() = default;

    // Every field, the password included.
    void copyFrom(const AppInvoke& other) {
        if (this != &other) *this = other;
    }

    // Fills the record from a link given without its "kel:" scheme: the server's address is what
    // precedes the last "/" before the first "?", then come the action's key and the query.
    // Throws std::runtime_error "Erreur lors du parsing de l'URL '<text>': <cause>", where the
    // text (never with its single-sign-on token) is the part after the action's "/" once it was
    // cut off, else the whole link. A link must name an http or https server with a host and
    // without a user, and an action (a key that is none of the actions gives NO_ACTION with a
    // warning); its query must decode, and its identifiers be of the form the server issues.
    void fromURL(std::string_view url);

    std::string serverURL;
    std::uint32_t action = AppInvokeAction::NO_ACTION;
    std::string userID;
    std::string activityID;
    std::string title;
    std::string presenterName;
    std::string presenterPictureID;
    std::string firstName;
    std::string lastName;
    std::string userName;
    // Never carried by a link.
    std::string userPassword;
    // The link as received, without its scheme.
    std::optional<std::string> url;
    // None: the account sign-in finds the server's type out.
    std::optional<std::string> serverType;
    std::string tokenSSO;
};
