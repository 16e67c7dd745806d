#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/display/ImageDecoder.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgCache.h"
#include "platform/display/Video.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::near;

namespace {
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> pngOf(const BitmapData& bd) {
    const std::string path = kel::test::scratchPath("image.png");
    EXPECT_TRUE(bd.writePng(path));
    auto bytes = readFile(path);
    std::remove(path.c_str());
    return bytes;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void putBig(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

// 1 × 1 GIF whose only colour is red.
const std::vector<std::uint8_t> kRedGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0,
                                           0,   0,   0,   0x2C, 0, 0,  0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44,
                                           1,   0,   0x3B};
}  // namespace

TEST(ImageDecoder, decodesPngKeepingAlpha) {
    BitmapData bd(3, 2, true, 0);
    bd.setPixel32(0, 0, 0xFFFF0000);
    bd.setPixel32(2, 1, 0x800000FF);
    auto img = ImageDecoder::decode(pngOf(bd));
    ASSERT_TRUE(img) << img.error;
    EXPECT_EQ(img.bitmap->width(), 3);
    EXPECT_EQ(img.bitmap->height(), 2);
    EXPECT_EQ(img.bitmap->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.bitmap->getPixel32(1, 0), 0u);
    EXPECT_EQ(img.bitmap->getPixel32(2, 1) >> 24, 0x80u);
    EXPECT_TRUE(near(img.bitmap->getPixel32(2, 1), {0, 0, 255}, 2));
}

TEST(ImageDecoder, decodesJpegAndGif) {
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 16, 16);
    gdk_pixbuf_fill(pb, 0x00FF00FF);
    gchar* buffer = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pb, &buffer, &size, "jpeg", nullptr, nullptr));
    auto jpeg = ImageDecoder::decode({reinterpret_cast<const std::uint8_t*>(buffer), size});
    g_free(buffer);
    g_object_unref(pb);
    ASSERT_TRUE(jpeg) << jpeg.error;
    EXPECT_FALSE(jpeg.bitmap->transparent());
    EXPECT_TRUE(near(jpeg.bitmap->getPixel32(8, 8), {0, 255, 0}, 4));

    auto gif = ImageDecoder::decode(kRedGif);
    ASSERT_TRUE(gif) << gif.error;
    EXPECT_TRUE(near(gif.bitmap->getPixel32(0, 0), {255, 0, 0}, 0));
}

TEST(ImageDecoder, refusesOtherFormatsBrokenDataAndHugeImages) {
    BitmapData bd(4, 4, true, 0xFF00FF00);
    auto png = pngOf(bd);
    auto truncated = std::vector<std::uint8_t>(png.begin(), png.begin() + 40);
    // The same PNG claiming 50000 × 50000 pixels, its header checksum made right.
    auto huge = png;
    putBig(&huge[16], 50000);
    putBig(&huge[20], 50000);
    putBig(&huge[29], crc32(&huge[12], 17));
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> svg = {'<', 's', 'v', 'g', '>'};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"bmp", bmp}, {"svg", svg}, {"truncated", truncated}, {"huge", huge}};
    for (const Case& c : cases) {
        auto img = ImageDecoder::decode(c.bytes);
        EXPECT_FALSE(img) << c.what;
        EXPECT_FALSE(img.error.empty()) << c.what;
    }
    EXPECT_NE(ImageDecoder::decode(huge).error.find("too large"), std::string::npos);
}

// Headers that claim a picture far beyond the cap are refused before a decoder allocates it.
TEST(ImageDecoder, hugeDeclaredSizesAreRefusedFromTheHeaderAlone) {
    const std::vector<std::uint8_t> gifScreen = {'G', 'I', 'F', '8', '9', 'a', 0x60, 0xEA, 0x60, 0xEA, 0, 0, 0,
                                                 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    const std::vector<std::uint8_t> gifFrame = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                                0x21, 0xF9, 4, 0, 0, 0, 0, 0,
                                                0x2C, 0, 0, 0, 0, 0x60, 0xEA, 0x60, 0xEA, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 0x11, 8,
                                            0xEA, 0x60, 0xEA, 0x60, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1, 0xFF, 0xD9};
    for (const auto* bytes : {&gifScreen, &gifFrame, &jpeg}) {
        auto img = ImageDecoder::decode(*bytes);
        EXPECT_FALSE(img);
        EXPECT_NE(img.error.find("60000x60000 is too large"), std::string::npos) << img.error;
    }
}

TEST(SvgCache, rendersAnAssetAtAnySizeOncePerSize) {
    const std::string path = kel::test::scratchPath("two.svg");
    {
        std::ofstream out(path);
        out << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
               "<rect width='10' height='10' fill='#ff0000'/><rect x='10' width='10' height='10' fill='#0000ff'/>"
               "</svg>";
    }
    SvgCache& cache = SvgCache::get();
    ASSERT_NE(cache.image(path), nullptr);
    EXPECT_EQ(cache.image(path)->width(), 20);
    auto big = cache.bitmap(path, 40, 20);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(near(big->getPixel32(5, 10), {255, 0, 0}, 0));
    EXPECT_TRUE(near(big->getPixel32(35, 10), {0, 0, 255}, 0));
    EXPECT_EQ(cache.bitmap(path, 40, 20), big);
    auto small = cache.bitmap(path, 4, 2);
    EXPECT_NE(small, big);
    EXPECT_EQ(small->width(), 4);
    big->dispose();
    auto again = cache.bitmap(path, 40, 20);
    EXPECT_FALSE(again->disposed());
    EXPECT_EQ(cache.bitmap(path, 0, 20), nullptr);
    EXPECT_EQ(cache.bitmap(path + ".missing", 10, 10), nullptr);
    cache.clear();
    std::remove(path.c_str());

    EXPECT_FALSE(SvgImage::fromData(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}).image);
}

TEST(Video, stretchesTheLatestPictureOverItsBoxUntilCleared) {
    Stage stage(40, 40);
    auto& video = stage.addChild(std::make_unique<Video>(40, 40));
    EXPECT_DOUBLE_EQ(video.width(), 40);
    const std::uint32_t picture[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    video.setFrame(reinterpret_cast<const std::uint8_t*>(picture), 2, 2, 8);
    EXPECT_EQ(video.videoWidth(), 2);
    EXPECT_TRUE(near(kel::test::probe(stage, 5, 5), {255, 0, 0}, 0));
    EXPECT_TRUE(near(kel::test::probe(stage, 35, 5), {0, 255, 0}, 0));
    EXPECT_TRUE(near(kel::test::probe(stage, 5, 35), {0, 0, 255}, 0));
    video.clear();
    EXPECT_EQ(video.videoWidth(), 0);
    EXPECT_TRUE(near(kel::test::probe(stage, 5, 5), {255, 255, 255}, 0));
}
