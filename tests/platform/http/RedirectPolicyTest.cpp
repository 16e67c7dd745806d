#include "platform/http/RedirectPolicy.h"

#include <gtest/gtest.h>

using platform::http::RedirectPolicy;
using Kind = RedirectPolicy::AddressKind;

TEST(RedirectPolicy, everySpellingOfAnAddressHasItsKind) {
    struct Case {
        const char* host;
        Kind kind;
    };
    const Case cases[] = {
        {"127.0.0.1", Kind::Loopback},        {"2130706433", Kind::Loopback},
        {"0177.0.0.1", Kind::Loopback},       {"0x7f000001", Kind::Loopback},
        {"0x7F.1", Kind::Loopback},           {"127.1", Kind::Loopback},
        {"127.0.0.1.", Kind::Loopback},       {"0.0.0.0", Kind::Loopback},
        {"localhost", Kind::Loopback},        {"API.LocalHost.", Kind::Loopback},
        {"[::1]", Kind::Loopback},            {"::", Kind::Loopback},
        {"[::ffff:127.0.0.1]", Kind::Loopback}, {"::ffff:7f00:1", Kind::Loopback},
        {"169.254.169.254", Kind::LinkLocal}, {"2852039166", Kind::LinkLocal},
        {"[fe80::1%25eth0]", Kind::LinkLocal}, {"10.1.2.3", Kind::Private},
        {"172.31.255.1", Kind::Private},      {"192.168.0.1", Kind::Private},
        {"0300.0250.0.1", Kind::Private},     {"[fd00::1]", Kind::Private},
        {"[::ffff:10.0.0.1]", Kind::Private}, {"kel.example.org", Kind::Public},
        {"8.8.8.8", Kind::Public},            {"172.32.0.1", Kind::Public},
        {"[2001:db8::1]", Kind::Public},      {"1.2.3.4.5", Kind::Public},
        {"0x100000000", Kind::Public},        {"08.0.0.1", Kind::Public},
        {"127.0.0.256", Kind::Public},        {"localhost.example.org", Kind::Public},
    };
    for (const auto& c : cases) EXPECT_EQ(RedirectPolicy::kindOf(c.host), c.kind) << c.host;
}

TEST(RedirectPolicy, redirectsStayWithTheServer) {
    struct Case {
        const char* from;
        const char* to;
        const char* refusal;  // a part of the reason; null when followed
    };
    const Case cases[] = {
        {"https://kel.example.org/a", "https://kel.example.org/b?x=1", nullptr},
        {"https://kel.example.org/a", "https://KEL.example.org:443/b", nullptr},
        {"http://127.0.0.1:8080/a", "http://2130706433:8080/b", nullptr},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", "leaves the server's origin"},
        {"https://kel.example.org/a", "https://evil.example.net/a", "leaves the server's origin"},
        {"http://kel.example.org/a", "https://kel.example.org/a", "leaves the server's origin"},
        {"https://kel.example.org/a", "http://kel.example.org/a", "drops TLS"},
        {"https://kel.example.org/a", "https://2130706433/a", "loopback address"},
        {"http://kel.example.org/a", "http://169.254.169.254/latest/meta-data/", "link-local address"},
        {"http://kel.example.org/a", "http://[::ffff:10.0.0.8]/", "private address"},
        {"https://kel.example.org/a", "file:///etc/passwd", "not lead to an http or https address"},
    };
    for (const auto& c : cases) {
        const auto why = RedirectPolicy::refusal(c.from, c.to);
        if (!c.refusal) {
            EXPECT_FALSE(why) << c.to << ": " << *why;
        } else {
            ASSERT_TRUE(why) << c.to;
            EXPECT_NE(why->find(c.refusal), std::string::npos) << c.to << ": " << *why;
        }
    }
}

TEST(RedirectPolicy, aRedirectedRequestIsWeighedByTheAddressItConnectedTo) {
    struct Case {
        const char* from;
        const char* first;
        const char* address;
        const char* refusal;  // a part of the reason; null when taken
    };
    const Case cases[] = {
        {"https://kel.example.org/a", "203.0.113.5", "203.0.113.6", nullptr},
        {"https://kel.example.org/a", "203.0.113.5", "127.0.0.1", "loopback address (127.0.0.1)"},
        {"https://kel.example.org/a", "203.0.113.5", "169.254.169.254", "link-local address"},
        {"https://kel.example.org/a", "203.0.113.5", "10.0.0.8", "private address"},
        {"https://kel.example.org/a", "203.0.113.5", "::1", "loopback address"},
        {"https://kel.example.org/a", "127.0.0.1", "127.0.0.2", "loopback address"},
        // The same peer (the server, or a proxy), a server named by an inner address, a server
        // inside a network.
        {"https://kel.example.org/a", "127.0.0.1", "127.0.0.1", nullptr},
        {"http://127.0.0.1:8080/a", "127.0.0.1", "127.0.0.2", nullptr},
        {"http://localhost:8080/a", "::1", "127.0.0.1", nullptr},
        {"https://kel.school.lan/a", "10.0.0.5", "10.0.0.6", nullptr},
        {"https://kel.school.lan/a", "10.0.0.5", "127.0.0.1", "loopback address"},
    };
    for (const auto& c : cases) {
        const auto why = RedirectPolicy::connectedRefusal(c.from, c.first, c.address);
        if (!c.refusal) {
            EXPECT_FALSE(why) << c.address << ": " << *why;
        } else {
            ASSERT_TRUE(why) << c.from << " " << c.address;
            EXPECT_NE(why->find(c.refusal), std::string::npos) << *why;
        }
    }
}
