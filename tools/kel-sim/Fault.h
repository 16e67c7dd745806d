#pragma once

#include <map>
#include <optional>
#include <string>

namespace kelsim {

// A fault that the simulator injects into the next requests it matches, for tests.
struct Fault {
    enum class Kind {
        Delay,         // answer normally after `ms`
        HttpStatus,    // answer with `status` and no body
        Code,          // refuse with `code` in the Result of the call's answer record
        InvalidToken,  // revoke the token the request carries, so it is refused as invalid
        Drop,          // close the connection before the answer's body
        Stall,         // never answer (until the fault table is cleared, `ms` passed or the simulator stops)
        Body,          // answer 200 with `body` as it stands (an empty or unreadable answer)
    };

    // A call name ("GetServerInfo", "NetTest"), the end of a request path
    // ("mod/kel/uapi/getversion", "downloadfile.aspx"), or "*" for every request.
    std::string on = "*";
    Kind kind = Kind::Code;
    int count = 1;  // requests it hits; 0 for every request until cleared
    int ms = 0;
    int status = 500;
    std::string code;
    std::string body;

    [[nodiscard]] static Fault delay(std::string on, int ms) { return make(std::move(on), Kind::Delay, ms); }
    [[nodiscard]] static Fault httpStatus(std::string on, int status);
    [[nodiscard]] static Fault refuse(std::string on, std::string code);
    [[nodiscard]] static Fault invalidToken(std::string on) { return make(std::move(on), Kind::InvalidToken); }
    [[nodiscard]] static Fault drop(std::string on) { return make(std::move(on), Kind::Drop); }
    [[nodiscard]] static Fault answer(std::string on, std::string body);
    // `ms` 0: until the faults are cleared or the simulator stops.
    [[nodiscard]] static Fault stall(std::string on, int ms = 0) { return make(std::move(on), Kind::Stall, ms); }
    // The same fault for the next `n` matching requests (0: all of them).
    [[nodiscard]] Fault times(int n) const {
        Fault f = *this;
        f.count = n;
        return f;
    }

    [[nodiscard]] bool matches(const std::string& call, const std::string& path) const;
    // From the parameters of the control path: on, kind (delay, status, code, invalidToken,
    // drop, stall, body), count, ms, status, code, body.
    [[nodiscard]] static std::optional<Fault> fromParams(const std::multimap<std::string, std::string>& params,
                                                         std::string* error);
    [[nodiscard]] static const char* kindName(Kind kind);

private:
    static Fault make(std::string on, Kind kind, int ms = 0) {
        Fault f;
        f.on = std::move(on);
        f.kind = kind;
        f.ms = ms;
        return f;
    }
};

}  // namespace kelsim
