/*
 * Checks which addresses may be passed to the desktop, and that a recorder receives the accepted
 * ones in place of a real launch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/DesktopOpener.h"

namespace {

using platform::host::DesktopOpener;

TEST(DesktopOpener, opensOnlyWebAndTelephoneAddressesWithoutBlanks) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://kel.example.org/update", true},
        {"HTTP://127.0.0.1/x?a=1&b=2", true},
        {"tel:+15145550100", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://", false},
        {"http:///path", false},
        {"tel:", false},
        {"https://a.example/x y", false},
        {"https://a.example/\nnext", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopOpener::openable(c.url), c.openable) << c.url;
}

TEST(DesktopOpener, aRecorderTakesWhatWouldBeOpenedAndWebOnlyRefusesTel) {
    std::vector<std::string> opened;
    // The recorder refers to a local list, so the previous one is kept and put back before the
    // list goes away.
    auto previous = DesktopOpener::setRecorder([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(DesktopOpener::open("https://a.example/"));
    EXPECT_TRUE(DesktopOpener::open("tel:123"));
    EXPECT_FALSE(DesktopOpener::open("ftp://a.example/"));
    EXPECT_TRUE(DesktopOpener::openWeb("http://a.example/"));
    EXPECT_FALSE(DesktopOpener::openWeb("tel:123"));
    DesktopOpener::setRecorder(std::move(previous));
    // The refused addresses never reach the recorder.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/", "tel:123", "http://a.example/"}));
}

}  // namespace
