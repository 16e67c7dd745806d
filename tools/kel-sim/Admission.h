#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace kelsim {

// Refusals of session connections, each with the code the client reads in the `id` of the
// refusal: for the next connects, or for every connect during a while (the runtime's clock).
class Admission {
public:
    // The codes a Kel media server refuses with.
    static bool knownCode(const std::string& code);

    // The next `count` session connects are refused with `code`.
    void rejectNext(std::string code, unsigned count = 1);
    // Every session connect is refused with `code` for `ms` from now.
    void rejectFor(std::string code, std::int64_t ms);
    void clear();
    // The code that refuses the connect being decided, if any (a counted refusal is used up).
    [[nodiscard]] std::optional<std::string> refusal();

private:
    struct Rule {
        std::string code;
        unsigned count = 0;           // counted rules
        std::int64_t until = -1;      // timed rules: the clock reading they end at
    };
    std::deque<Rule> _rules;
};

}  // namespace kelsim
