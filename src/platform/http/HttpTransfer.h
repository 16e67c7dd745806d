#pragma once

#include <cstdint>

namespace platform::http {

class HttpClient;

// The caller's hold on one exchange. Destroying or cancelling it stops the exchange, and none
// of its callbacks runs afterwards; keep it in a member of the object that wants the answer.
class HttpTransfer {
public:
    HttpTransfer() = default;
    HttpTransfer(HttpTransfer&& other) noexcept : _id(other._id) { other._id = 0; }
    HttpTransfer& operator=(HttpTransfer&& other) noexcept;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() { cancel(); }

    void cancel();
    // True until the exchange ended (its completion has been delivered) or was cancelled.
    [[nodiscard]] bool active() const;

private:
    friend class HttpClient;
    explicit HttpTransfer(std::uint64_t id) : _id(id) {}

    std::uint64_t _id = 0;
};

}  // namespace platform::http
