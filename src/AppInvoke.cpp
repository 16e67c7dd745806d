/*
 * Reads a link into the record in three stages: size and encoding are checked on the whole text,
 * then the text is cut into server, action key and query, then the fields are set. The query is
 * read twice, as written for the identifiers and the token, and decoded for the names. Each
 * refusal throws before the first field is assigned, so a refused link leaves the record as it
 * was.
 */
#include "AppInvoke.h"

#include <stdexcept>

#include "InvokeLink.h"
#include "base/utils/Utf8.h"

namespace {

[[noreturn]] void fail(std::string_view reading, const std::string& cause) {
    throw std::runtime_error("Erreur lors du parsing de l'URL '" + InvokeLink::withoutToken(reading) + "': " + cause);
}

// The argument when present and not empty.
void take(const InvokeLink::Arguments& args, std::string_view name, std::string& field) {
    // An absent or empty argument leaves the field alone, so a record used again keeps its former
    // value.
    const auto it = args.find(name);
    if (it != args.end() && !it->second.empty()) field = it->second;
}

}  // namespace

void AppInvoke::fromURL(std::string_view link) {
    // Texts that are not links are not quoted.
    if (link.size() > InvokeLink::kMaxLength) fail("", "the link is over " + std::to_string(InvokeLink::kMaxLength) + " bytes");
    if (link.find('\0') != std::string_view::npos) fail("", "the link holds a NUL byte");
    if (!base::utils::utf8::valid(link)) fail("", "the link is not UTF-8");

    const auto question = link.find('?');
    // The search starts at the first "?" and goes back, because a title may hold a slash:
    // "s/app/userActivity?title=a/b" gives server "s/app" and key "userActivity".
    const auto boundary = link.rfind('/', question == std::string_view::npos ? std::string_view::npos : question);
    if (boundary == std::string_view::npos) fail(link, "the link names no action");
    const std::string_view server = link.substr(0, boundary);
    if (auto fault = InvokeLink::serverFault(server)) fail(link, *fault);

    const std::string_view remainder = link.substr(boundary + 1);
    const auto keyEnd = remainder.find('?');
    const std::string_view key = remainder.substr(0, keyEnd);
    if (key.empty()) fail(remainder, "the link names no action");
    InvokeLink::Arguments raw, decoded;
    if (keyEnd != std::string_view::npos) {
        const std::string_view query = remainder.substr(keyEnd + 1);
        raw = InvokeLink::rawArguments(query);
        try {
            decoded = InvokeLink::decodedArguments(query);
        } catch (const std::invalid_argument& e) {
            fail(remainder, e.what());
        }
    }

    // Checked on the text as written, which is the form stored below.
    for (const char* name : {"activityID", "userID", "presenterPictureID"}) {
        const auto it = raw.find(name);
        if (it != raw.end() && !InvokeLink::issuedIdentifier(it->second))
            fail(remainder, std::string("the ") + name + " is not of the form the server issues");
    }

    url = std::string(link);
    serverURL = std::string(server);
    action = AppInvokeAction::fromString(key);
    take(raw, "activityID", activityID);
    take(raw, "userID", userID);
    take(raw, "presenterPictureID", presenterPictureID);
    take(raw, InvokeLink::kTokenArgument, tokenSSO);
    take(decoded, "title", title);
    take(decoded, "presenterName", presenterName);
    take(decoded, "firstName", firstName);
    take(decoded, "lastName", lastName);
    take(decoded, "userName", userName);
}
