// Links from the desktop: a later kel-mobile started with a link, by hand or by the desktop's
// link opener through the installed entry, reaches the application that runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Loop.h"
#include "support/NavSteps.h"
#include "support/ShellHarness.h"
#include "support/SourceFiles.h"

extern char** environ;

namespace fs = std::filesystem;
using kel::test::ShellHarness;
using kel::test::sourceDir;

namespace {

std::string program() {
    const char* p = std::getenv("KEL_MOBILE");
    return p ? p : "";
}

// A child process with this environment added to (or, with `clean`, in place of) the test's.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool clean,
            const std::string& output) {
    std::vector<std::string> envText = env;
    if (!clean)
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code of a child, the loop running meanwhile so that this process can answer it.
int exitCodeOf(pid_t pid) {
    int status = 0;
    const bool ended = kel::test::runUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DesktopInvoke, theDesktopEntryIsValid) {
    const std::string out = (fs::temp_directory_path() / ("kel-desktop-" + std::to_string(::getpid()))).string();
    const pid_t pid = spawn({"desktop-file-validate", sourceDir() + "/data/kel-mobile.desktop"}, {}, false, out);
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kel::test::readFile(out);
    EXPECT_EQ(kel::test::readFile(out), "");
    fs::remove(out);
}

TEST(DesktopInvoke, aLaterStartHandsItsLinkToTheRunningApplication) {
    ASSERT_FALSE(program().empty());
    kel::test::RealClock real;
    ShellHarness shell;
    shell.start();
    ASSERT_TRUE(kel::test::NavSteps(shell).throughFirstDisplay());  // links wait for it
    ASSERT_TRUE(shell.listen());

    // A scratch home where the desktop entry, as installed, makes kel-mobile the handler of kel:
    // links, and where "kel-mobile" is the program under test.
    const std::string home = shell.folders / "home";
    fs::create_directories(home + "/bin");
    fs::create_directories(home + "/share/applications");
    fs::create_directories(home + "/config");
    fs::copy_file(sourceDir() + "/data/kel-mobile.desktop", home + "/share/applications/kel-mobile.desktop");
    fs::create_symlink(program(), home + "/bin/kel-mobile");
    const std::vector<std::string> desktop{
        "HOME=" + home,
        "PATH=" + home + "/bin:/usr/bin:/bin",
        "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_DATA_HOME=" + home + "/share",
        "XDG_DATA_DIRS=" + home + "/share",
        "XDG_RUNTIME_DIR=" + shell.folders / "run",
        // The opener looks for a display before it reads the handlers; none is opened.
        "DISPLAY=:kel-none",
    };
    const std::string out = shell.folders / "out.txt";
    {
        const pid_t pid = spawn({"xdg-mime", "default", "kel-mobile.desktop", "x-scheme-handler/kel"}, desktop, true, out);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(exitCodeOf(pid), 0) << kel::test::readFile(out);
    }

    struct Case {
        const char* how;
        std::vector<std::string> argv;
        const char* activity;
    };
    const std::string base = "kel:https://classe.example/guestActivity?title=Cours+1&tokenSSO=S3CR3T&activityID=";
    const Case cases[] = {
        {"by hand", {program(), "--headless", base + "71"}, "71"},
        {"through the desktop's opener", {"xdg-open", base + "72"}, "72"},
    };
    for (const auto& c : cases) {
        shell.logs.lines.clear();
        const pid_t pid = spawn(c.argv, desktop, true, out);
        ASSERT_GT(pid, 0) << c.how;
        EXPECT_EQ(exitCodeOf(pid), 0) << c.how << ": " << kel::test::readFile(out);
        EXPECT_TRUE(kel::test::runUntil([&] { return shell.logs.has(std::string("activity: ") + c.activity); }, 10000))
            << c.how;
        EXPECT_TRUE(shell.logs.has("invoked: kel:https://classe.example/guestActivity?title=Cours+1&activityID=")) << c.how;
        EXPECT_FALSE(shell.logs.has("S3CR3T")) << c.how;
        EXPECT_EQ(shell.app->invokeSettings().activityID, c.activity) << c.how;
    }
    EXPECT_EQ(kel::test::readFile(out).find("S3CR3T"), std::string::npos);
}
