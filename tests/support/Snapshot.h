#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "support/Contrast.h"

namespace kel::test {

// How near a frame must be to its reference: each colour channel within `channel` on at least
// `share` of the pixels.
struct SnapshotTolerance {
    int channel = 8;
    double share = 0.995;
};

namespace snapshot_detail {

inline std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The reference's place: `reference` is relative to the tests' folder of the sources.
inline std::filesystem::path referencePath(const std::string& reference) {
    return std::filesystem::path(env("KEL_SOURCE_DIR", ".")) / "tests" / reference;
}

inline std::filesystem::path failurePath(const std::string& reference, const char* suffix) {
    std::filesystem::path name = std::filesystem::path(reference).filename().replace_extension();
    return std::filesystem::path(env("KEL_BINARY_DIR", ".")) / "snapshots" / (name.string() + suffix);
}

// The colour channels of a pixel of an image surface of either 32-bit format.
inline void channels(cairo_surface_t* s, int x, int y, int out[4]) {
    const auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    out[0] = opaque ? 255 : int(p >> 24);
    out[1] = int((p >> 16) & 0xFF), out[2] = int((p >> 8) & 0xFF), out[3] = int(p & 0xFF);
}

inline ::testing::AssertionResult compare(cairo_surface_t* actual, const std::string& reference,
                                          SnapshotTolerance tolerance) {
    namespace fs = std::filesystem;
    cairo_surface_flush(actual);
    const fs::path refPath = referencePath(reference);
    if (env("KEL_UPDATE_REFERENCES", "") == std::string("1")) {
        fs::create_directories(refPath.parent_path());
        if (cairo_surface_write_to_png(actual, refPath.c_str()) != CAIRO_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "cannot write the reference " << refPath;
        return ::testing::AssertionSuccess() << "reference written: " << refPath;
    }
    cairo_surface_t* ref = cairo_image_surface_create_from_png(refPath.c_str());
    if (cairo_surface_status(ref) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(ref);
        return ::testing::AssertionFailure() << "no reference " << refPath << " (KEL_UPDATE_REFERENCES=1 writes it)";
    }
    const int w = cairo_image_surface_get_width(actual), h = cairo_image_surface_get_height(actual);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (w != cairo_image_surface_get_width(ref) || h != cairo_image_surface_get_height(ref)) {
        result = ::testing::AssertionFailure() << "the frame is " << w << "x" << h << ", the reference "
                                               << cairo_image_surface_get_width(ref) << "x"
                                               << cairo_image_surface_get_height(ref);
    } else {
        // The diff shows the frame faded, with the pixels out of tolerance in red.
        cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        auto* diffData = cairo_image_surface_get_data(diff);
        const int diffStride = cairo_image_surface_get_stride(diff);
        long long off = 0;
        int worst = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int a[4], b[4];
                channels(actual, x, y, a);
                channels(ref, x, y, b);
                int d = 0;
                for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
                worst = std::max(worst, d);
                const bool bad = d > tolerance.channel;
                off += bad;
                const int grey = 192 + (a[1] * 3 + a[2] * 6 + a[3]) / 40;
                reinterpret_cast<std::uint32_t*>(diffData + std::ptrdiff_t(y) * diffStride)[x] =
                    bad ? 0xFF0000u : std::uint32_t(grey) * 0x010101u;
            }
        }
        cairo_surface_mark_dirty(diff);
        const double share = 1.0 - double(off) / (double(w) * h);
        if (share < tolerance.share) {
            const fs::path actualPath = failurePath(reference, ".actual.png"), diffPath = failurePath(reference, ".diff.png");
            fs::create_directories(actualPath.parent_path());
            cairo_surface_write_to_png(actual, actualPath.c_str());
            cairo_surface_write_to_png(diff, diffPath.c_str());
            result = ::testing::AssertionFailure() << off << " pixels differ by more than " << tolerance.channel
                                                   << " (at worst " << worst << "); the frame is " << actualPath
                                                   << ", the differences " << diffPath;
        }
        cairo_surface_destroy(diff);
    }
    cairo_surface_destroy(ref);
    return result;
}

}  // namespace snapshot_detail

// Compares a frame with a reference PNG made by this project, kept in the sources under tests/
// (`reference` is relative to that folder, say "base/ui/references/buttons-phone.png"). With
// KEL_UPDATE_REFERENCES=1 the frame becomes the reference (look at it before committing it). A
// failure writes the frame and an image of the differences to the build folder's "snapshots".
inline ::testing::AssertionResult matchesReference(const platform::display::BitmapData& frame,
                                                   const std::string& reference, SnapshotTolerance tolerance = {}) {
    return snapshot_detail::compare(frame.surface(), reference, tolerance);
}

// The same for a stage's frame, drawn first when stale; its texts must also read on what is drawn
// behind them (textsReadable). KEL_CHECK_CONTRAST=list prints the texts that do not read instead
// of failing on them.
inline ::testing::AssertionResult matchesReference(platform::display::Stage& stage, const std::string& reference,
                                                   SnapshotTolerance tolerance = {}) {
    stage.render();
    auto result = snapshot_detail::compare(stage.frame().surface(), reference, tolerance);
    auto readable = textsReadable(stage, reference);
    if (readable) return result;
    if (snapshot_detail::env("KEL_CHECK_CONTRAST", "") == std::string("list")) {
        std::cerr << readable.message() << "\n";
        return result;
    }
    if (!result) return result << "; " << readable.message();
    return readable;
}

// The same for a PNG file a program wrote.
inline ::testing::AssertionResult pngMatchesReference(const std::string& png, const std::string& reference,
                                                      SnapshotTolerance tolerance = {}) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return ::testing::AssertionFailure() << "cannot read " << png;
    }
    auto result = snapshot_detail::compare(s, reference, tolerance);
    cairo_surface_destroy(s);
    return result;
}

}  // namespace kel::test
