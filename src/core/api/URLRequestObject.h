#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/api/UApi.h"
#include "platform/events/Weak.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpTransfer.h"
#include "serializer/ClassMap.h"
#include "serializer/Serializer.h"

namespace core::api {

// The loader of one web API exchange: whom the answer is for and how to read it. A loader of an
// ordinary call keeps its request record, so that a request refused for an invalid token is
// written again with the new token rather than patched as text.
class URLRequestObject {
public:
    // Reads an answer body into a new record of the answer kind, or makes an empty one.
    struct Reader {
        std::function<std::unique_ptr<UApi>(std::string_view body, std::string& error)> read;
        std::function<std::unique_ptr<UApi>()> make;

        template <class T>
        static Reader of(serializer::ClassMap classes) {
            Reader r;
            r.read = [classes = std::move(classes)](std::string_view body, std::string& error) -> std::unique_ptr<UApi> {
                auto d = serializer::Serializer::deserializeText<T>(body, classes);
                if (!d) {
                    error = d.error;
                    return nullptr;
                }
                return std::make_unique<T>(std::move(*d.record));
            };
            r.make = [] { return std::make_unique<T>(); };
            return r;
        }
    };
    using Callback = std::function<void(UApi&)>;

    URLRequestObject(std::uint64_t id, std::string callName, Reader reader, Callback callback)
        : _id(id), _callName(std::move(callName)), _reader(std::move(reader)), _callback(std::move(callback)) {}

    [[nodiscard]] std::uint64_t id() const { return _id; }
    [[nodiscard]] const std::string& callName() const { return _callName; }
    [[nodiscard]] const Reader& reader() const { return _reader; }

    // The request record of an ordinary call; none for a sign-in.
    [[nodiscard]] UApi* record() const { return _record.get(); }
    void setRecord(std::unique_ptr<UApi> record) { _record = std::move(record); }

    // A sign-in loader hands its answer to the client's own handler, never to a caller.
    [[nodiscard]] bool signIn() const { return _signIn; }
    void setSignIn(bool signIn) { _signIn = signIn; }

    // The token the last sending carried, and whether the request was sent again already.
    [[nodiscard]] const std::optional<std::string>& sentToken() const { return _sentToken; }
    void setSentToken(std::optional<std::string> token) { _sentToken = std::move(token); }
    [[nodiscard]] bool resent() const { return _resent; }
    void setResent(bool resent) { _resent = resent; }
    // The sign-in it was made under (API counts them).
    [[nodiscard]] std::uint64_t signInAttempt() const { return _signInAttempt; }
    void setSignInAttempt(std::uint64_t attempt) { _signInAttempt = attempt; }

    // A receiver whose death cancels the callback.
    void guardWith(const platform::events::Trackable& owner) { _guard = platform::events::Guard(owner); }
    [[nodiscard]] bool hasCallback() const { return _callback && (!_guard || *_guard); }
    void answer(UApi& record) const {
        if (hasCallback()) _callback(record);
    }

    [[nodiscard]] const platform::http::HttpRequest& request() const { return _request; }
    void setRequest(platform::http::HttpRequest request) { _request = std::move(request); }
    void setTransfer(platform::http::HttpTransfer transfer) { _transfer = std::move(transfer); }

private:
    std::uint64_t _id;
    std::string _callName;
    Reader _reader;
    Callback _callback;
    std::unique_ptr<UApi> _record;
    bool _signIn = false;
    std::optional<std::string> _sentToken;
    bool _resent = false;
    std::uint64_t _signInAttempt = 0;
    std::optional<platform::events::Guard> _guard;
    platform::http::HttpRequest _request;
    platform::http::HttpTransfer _transfer;
};

}  // namespace core::api
