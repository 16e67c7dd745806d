#pragma once

#include <string_view>

namespace core::api {

// Server codes in Result.Message that the client acts on itself.
struct APIResultErrorMessage {
    // The token is no longer valid: sign in again and send the refused request again.
    static constexpr std::string_view InvalidToken = "AUTH_FAILED_INVALID_TOKEN";
    static constexpr std::string_view InvalidUrl = "INVALID_URL";
    // The server refuses this version of the client.
    static constexpr std::string_view BadVersion = "AUTH_FAILED_BAD_VERSION";
};

}  // namespace core::api
