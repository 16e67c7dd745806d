#include "platform/runtime/SingleInstance.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using platform::runtime::SingleInstance;
using Role = SingleInstance::Role;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The runtime's warnings of the test, kept.
class Warnings {
public:
    Warnings() {
        platform::runtime::setLogHook([this](platform::runtime::LogLevel, std::string_view, const std::string& line) {
            lines.push_back(line);
        });
    }
    ~Warnings() { platform::runtime::setLogHook(nullptr); }
    [[nodiscard]] bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Sends raw bytes to the listener as a later start would, from another thread.
std::future<void> sendRaw(const std::string& socketPath, std::string bytes) {
    return std::async(std::launch::async, [socketPath, bytes = std::move(bytes)] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
            ::shutdown(fd, SHUT_WR);
            char c;
            (void)::recv(fd, &c, 1, 0);
        }
        ::close(fd);
    });
}

struct Primary {
    kel::test::TempDir dir;
    std::string folder = dir / "kel-mobile";
    std::unique_ptr<SingleInstance> listener;
    std::vector<std::vector<std::string>> received;

    Primary() {
        auto claim = SingleInstance::claim(folder, {});
        EXPECT_EQ(claim.role, Role::Primary) << claim.error;
        listener = std::move(claim.listener);
        if (listener) listener->setHandler([this](std::vector<std::string> a) { received.push_back(std::move(a)); });
    }
};

}  // namespace

TEST(SingleInstance, aLaterStartHandsItsArgumentsToTheRunningOneInAPrivateFolder) {
    kel::test::RealClock real;
    Primary first;
    ASSERT_TRUE(first.listener);
    EXPECT_EQ(modeOf(first.folder), 0700u);
    EXPECT_EQ(modeOf(first.listener->socketPath()), 0600u);

    const std::vector<std::string> link{"kel:https://h.example/guestActivity?activityID=1", "", "é,ü"};
    auto later = std::async(std::launch::async, [&] { return SingleInstance::claim(first.folder, link); });
    ASSERT_TRUE(kel::test::runUntil([&] { return !first.received.empty(); }));
    const auto claim = later.get();
    EXPECT_EQ(claim.role, Role::HandedOver) << claim.error;
    EXPECT_FALSE(claim.listener);
    EXPECT_EQ(first.received.front(), link);

    // Once the first has gone, the next start runs in its place over what it left behind.
    const std::string folder = first.folder;
    first.listener.reset();
    auto next = SingleInstance::claim(folder, {});
    EXPECT_EQ(next.role, Role::Primary) << next.error;
}

TEST(SingleInstance, aFolderOpenToOthersIsClosedAndOneThatIsNoFolderIsNotUsed) {
    kel::test::TempDir dir;
    const std::string open = dir / "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    auto claim = SingleInstance::claim(open, {});
    EXPECT_EQ(claim.role, Role::Primary) << claim.error;
    EXPECT_EQ(modeOf(open), 0700u);

    const std::string target = dir / "elsewhere";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    const std::string link = dir / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    auto linked = SingleInstance::claim(link, {});
    EXPECT_EQ(linked.role, Role::Alone);
    EXPECT_FALSE(linked.error.empty());
}

TEST(SingleInstance, messagesTooLargeMalformedOrFromAnotherUserAreDropped) {
    kel::test::RealClock real;
    Warnings warnings;
    Primary first;
    ASSERT_TRUE(first.listener);
    const std::string path = first.listener->socketPath();

    // A later start refuses to send what the listener would drop.
    const auto big = SingleInstance::claim(first.folder, {std::string(SingleInstance::kMaxMessage, 'a')});
    EXPECT_EQ(big.role, Role::Failed);
    EXPECT_NE(big.error.find("65536"), std::string::npos) << big.error;

    struct Case {
        const char* name;
        std::string bytes;
        const char* warning;
    };
    const Case cases[] = {
        {"over the cap", std::string(SingleInstance::kMaxMessage, 'a') + std::string(1, '\0'), "over 65536 bytes"},
        {"no final NUL", std::string("kel:https://h.example/x"), "malformed"},
    };
    for (const auto& c : cases) {
        warnings.lines.clear();
        auto sent = sendRaw(path, c.bytes);
        EXPECT_TRUE(kel::test::runUntil([&] { return warnings.has(c.warning); }, 5000)) << c.name;
        sent.get();
    }

    // A message of exactly the cap still arrives.
    const std::string atCap = std::string(SingleInstance::kMaxMessage - 1, 'b') + std::string(1, '\0');
    auto sent = sendRaw(path, atCap);
    EXPECT_TRUE(kel::test::runUntil([&] { return !first.received.empty(); }, 5000));
    sent.get();
    first.received.clear();

    // Another user reaches the socket only through a folder opened on purpose here; its
    // credentials are refused all the same.
    if (::geteuid() == 0) {
        ::chmod(first.dir.path().c_str(), 0711);
        ::chmod(first.folder.c_str(), 0711);
        ::chmod(path.c_str(), 0777);
        warnings.lines.clear();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
            const std::string message = SingleInstance::encode({"kel:https://h.example/x?activityID=6"});
            (void)::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char c;
            ::_exit(::recv(fd, &c, 1, 0) == 1 ? 5 : 0);
        }
        EXPECT_TRUE(kel::test::runUntil([&] { return warnings.has("another user"); }, 5000));
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        EXPECT_TRUE(first.received.empty());
    }
}

TEST(SingleInstance, anAcceptThatFailsForWantOfDescriptorsIsTriedAgainLaterNotAtOnce) {
    kel::test::RealClock real;
    Warnings warnings;
    Primary first;
    ASSERT_TRUE(first.listener);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    // The one descriptor left goes to the later start's socket, none to the accepted one.
    ::close(fillers.back());
    fillers.pop_back();
    auto sent = sendRaw(first.listener->socketPath(), SingleInstance::encode({"kel:https://h.example/x?activityID=7"}));
    kel::test::runUntil([] { return false; }, 600);
    std::size_t failures = 0;
    for (const auto& l : warnings.lines) failures += l.find("accept:") != std::string::npos;

    for (const int fd : fillers) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_GE(failures, 1u);
    EXPECT_LE(failures, 5u);
    EXPECT_TRUE(kel::test::runUntil([&] { return !first.received.empty(); }, 5000));
    sent.get();
}

TEST(SingleInstance, theWireFormKeepsEmptyArgumentsAndRefusesAnOpenEnd) {
    const std::vector<std::vector<std::string>> lists{{}, {""}, {"a", "", "b"}, {"kel:x?y=1&z=2"}};
    for (const auto& list : lists) {
        std::vector<std::string> back{"stale"};
        ASSERT_TRUE(SingleInstance::decode(SingleInstance::encode(list), back));
        EXPECT_EQ(back, list);
    }
    std::vector<std::string> out;
    EXPECT_FALSE(SingleInstance::decode(std::string("a\0b", 3), out));
}

// Hand-overs that never finish once held a descriptor each for as many as came (2,041 for 5 s):
// past the cap the oldest go, and a start that hands its arguments over whole still gets through.
TEST(SingleInstance, unfinishedHandOversPastTheCapDropTheOldest) {
    kel::test::RealClock real;
    Warnings warnings;
    Primary first;
    ASSERT_TRUE(first.listener);
    std::vector<int> silent;
    for (int i = 0; i < 100; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, first.listener->socketPath().c_str(), sizeof addr.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(::send(fd, "kel", 3, MSG_NOSIGNAL), 3);  // and never the end
        silent.push_back(fd);
    }
    // A dropped one reads the end of its stream; the newest kMaxPending are still open.
    const auto closedByTheListener = [&](int fd) {
        char c;
        return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    };
    const std::size_t dropped = 100 - SingleInstance::kMaxPending;
    ASSERT_TRUE(kel::test::runUntil([&] { return closedByTheListener(silent[dropped - 1]); }, 5000));
    for (std::size_t i = 0; i < silent.size(); ++i) EXPECT_EQ(closedByTheListener(silent[i]), i < dropped) << i;
    EXPECT_TRUE(warnings.has("an unfinished hand-over was dropped: more than 32 at once"));

    auto done = sendRaw(first.listener->socketPath(), SingleInstance::encode({"kel:x"}));
    ASSERT_TRUE(kel::test::runUntil([&] { return !first.received.empty(); }, 5000));
    EXPECT_EQ(first.received.front(), std::vector<std::string>{"kel:x"});
    done.get();
    for (int fd : silent) ::close(fd);
}
