#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
std::string program() {
    const char* p = std::getenv("KEL_MOBILE");
    return p ? p : "";
}

// Runs the program with arguments (no shell words in them) and gives its exit code.
int run(const std::string& args) {
    const std::string command = "env -u DISPLAY '" + program() + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string scratch(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/kel-headless-" + std::to_string(::getpid()) + "-" + name;
}
}  // namespace

TEST(HeadlessRun, runsSomeFramesAndWritesTheLastAsAPng) {
    ASSERT_FALSE(program().empty());
    const std::string out = scratch("out.png");
    ASSERT_EQ(run("--headless --frames 3 --snapshot " + out + " --screen 320x200"), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png(out.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 320);
    EXPECT_EQ(cairo_image_surface_get_height(png), 200);
    cairo_surface_flush(png);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
    EXPECT_EQ(row[0] & 0xFFFFFF, 0xFFFFFFu);  // the plain background
    cairo_surface_destroy(png);
    ::unlink(out.c_str());
}

TEST(HeadlessRun, badArgumentsAndAnUnwritableSnapshotFail) {
    EXPECT_EQ(run("--headless --frames 0"), 2);
    EXPECT_EQ(run("--headless --frames x3"), 2);
    EXPECT_EQ(run("--headless --frames 1 --snapshot /nonexistent-dir/out.png"), 1);
}
