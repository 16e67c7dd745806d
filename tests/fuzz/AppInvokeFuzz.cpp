// libFuzzer target for invitation links: any text is parsed or refused without a crash, a record
// holds only UTF-8, and a single-sign-on token planted under any spelling of its name never
// reaches the shown link or a failure's message.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AppInvoke.h"
#include "InvokeLink.h"
#include "base/console/ConsoleChannel.h"
#include "base/utils/Utf8.h"

// The enumeration's warnings go nowhere here.
void base::console::ConsoleChannel::log(Console::Level, std::vector<std::string>) const {}

namespace {

// No surrounding byte can be part of it: every 'Q' of the input is changed.
constexpr std::string_view kSecret = "Qz9Qz9Qz";

constexpr std::string_view kNames[] = {"tokenSSO", "TOKENSSO", "%74okenSSO", "tokenSS%4f", "token%53%53O", "tokensso"};

std::string withoutQ(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == 'Q') c = 'q';
    return out;
}

void check(const std::string& link) {
    if (InvokeLink::withoutToken(link).find(kSecret) != std::string::npos) std::abort();
    AppInvoke r;
    try {
        r.fromURL(link);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find(kSecret) != std::string_view::npos) std::abort();
        return;
    }
    for (const std::string* f : {&r.serverURL, &r.title, &r.presenterName, &r.firstName, &r.lastName, &r.userName})
        if (!base::utils::utf8::valid(*f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    AppInvoke any;
    try {
        any.fromURL(input);
    } catch (const std::runtime_error&) {
    }
    (void)InvokeLink::withoutToken(input);
    if (size < 2) return 0;

    // A link with the token planted among the input's own arguments.
    const std::string_view name = kNames[data[0] % std::size(kNames)];
    const std::string rest = withoutQ(input.substr(2));
    const std::size_t split = rest.empty() ? 0 : data[1] % (rest.size() + 1);
    const std::string planted = std::string(name) + "=" + std::string(kSecret);
    check("https://h/ssoUserActivity?" + rest.substr(0, split) + "&" + planted + "&" + rest.substr(split));
    check("https://h/ssoUserActivity?" + planted + rest);
    return 0;
}
