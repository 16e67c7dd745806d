#include "core/api/AuthenticationUser.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <climits>
#include <cstring>

#include "base/crypto/Crypto.h"

namespace core::api {

using base::crypto::Crypto;

namespace {

// Lower case letter by letter over the whole of Unicode (simple case mapping), as the back end
// lower-cases the password before it digests it. Bytes that are not UTF-8 stay as they are.
std::string lowerCase(const std::string& text) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    const locale_t previous = uselocale(utf8);
    std::string out;
    std::mbstate_t in{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        const std::size_t n = mbrtowc(&wc, text.data() + i, text.size() - i, &in);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            out += text[i++];
            in = std::mbstate_t{};
            continue;
        }
        char buf[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t m = wcrtomb(buf, static_cast<wchar_t>(towlower(static_cast<wint_t>(wc))), &state);
        if (m == static_cast<std::size_t>(-1))
            out.append(text, i, n);
        else
            out.append(buf, m);
        i += n;
    }
    uselocale(previous);
    return out;
}

}  // namespace

AuthenticationUser::AuthenticationUser(const ClientDescription& client, std::string login, std::string password)
    : Authentication(client),
      _login(std::move(login)),
      _password(Crypto::computeSHA265Hash64(lowerCase(password))),
      _typedPassword(std::move(password)) {
    _rootName = "Authentication";
}

void AuthenticationUser::encryptMoodlePassword() {
    _password25 = Crypto::encodeBase64(_typedPassword);
    _password = Crypto::computeSHA265Hash64(Crypto::computeMD5Hex(_typedPassword));
}

void AuthenticationUser::fields(FieldVisitor& v) {
    Authentication::fields(v);
    v.text("Login", _login, serializer::Access::ReadOnly);
    v.text("Password", _password, serializer::Access::ReadOnly);
    v.text("Password25", _password25, serializer::Access::ReadOnly);
}

}  // namespace core::api
