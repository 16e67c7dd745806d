#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

namespace {
std::string program() {
    const char* p = std::getenv("KEL_MOBILE");
    return p ? p : "";
}

std::string scratch(const std::string& name);

// Runs the program with arguments (no shell words in them) and gives its exit code. Its folders
// are scratch ones, so that it is alone whatever else runs.
int run(const std::string& args) {
    const std::string folders = "XDG_RUNTIME_DIR=" + scratch("run") + " XDG_DATA_HOME=" + scratch("data") +
                                " XDG_CACHE_HOME=" + scratch("cache") + " ";
    const std::string command = "env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS " + folders + "'" + program() + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string scratch(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kel-headless-" + std::to_string(::getpid()) + "-" + name;
}

// A keyring the run started may still be taking its own files away while the folder goes.
void removeScratch(const char* name) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(scratch(name), error);
        if (!error) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
}  // namespace

TEST(HeadlessRun, runsSomeFramesAndWritesTheLastAsAPng) {
    ASSERT_FALSE(program().empty());
    const std::string out = scratch("out.png");
    ASSERT_EQ(run("--headless --frames 3 --snapshot " + out + " --screen 320x300"), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 320);
    EXPECT_EQ(cairo_image_surface_get_height(png), 300);
    cairo_surface_flush(png);
    auto pixel = [png](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    // The background's home look: deep blue.
    const std::uint32_t home = pixel(0, 250);
    EXPECT_GT(home & 0xFF, (home >> 16) & 0xFF) << std::hex << home;
    // A debug build shows its console over the top 200 pixels, a release build nothing.
#ifdef KEL_DEBUG_BUILD
    EXPECT_LT(pixel(0, 190) & 0xFF, 0x40u);
#else
    EXPECT_EQ(pixel(0, 190), home);
#endif
    cairo_surface_destroy(png);
    ::unlink(out.c_str());
    for (const char* name : {"run", "data", "cache"}) removeScratch(name);
}

TEST(HeadlessRun, badArgumentsAndAnUnwritableSnapshotFail) {
    EXPECT_EQ(run("--headless --frames 0"), 2);
    EXPECT_EQ(run("--headless --frames x3"), 2);
    EXPECT_EQ(run("--headless --frames 1 --snapshot /nonexistent-dir/out.png"), 1);
}

// With a display and a session bus whose Secret Service waits on a prompt nobody answers (a
// fresh bus that starts a keyring with no collection), the app never ended: quitting waited for
// the keyring call for good.
TEST(HeadlessRun, endsWhenTheSecretServiceNeverAnswers) {
    const char* display = std::getenv("KEL_XVFB_DISPLAY");
    if (!display || std::system("command -v dbus-run-session >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a virtual display (KEL_XVFB_DISPLAY) and dbus-run-session";
    const std::string home = scratch("home");
    std::filesystem::create_directories(home);
    const std::string folders = "HOME=" + home + " XDG_RUNTIME_DIR=" + scratch("run") + " XDG_DATA_HOME=" +
                                scratch("data") + " XDG_CACHE_HOME=" + scratch("cache") + " XDG_CONFIG_HOME=" +
                                home + "/config ";
    // timeout(1) ends a run that hangs, with 124.
    const std::string command = "env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=" + std::string(display) + " " + folders +
                                "timeout 60 dbus-run-session -- '" + program() +
                                "' --headless --frames 30 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* name : {"home", "run", "data", "cache"}) removeScratch(name);
}
