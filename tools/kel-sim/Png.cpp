/*
 * Builds a PNG picture in memory from a width, a height and one colour, without a compression
 * library. The pixels are first laid out as raw rows, then wrapped in a zlib stream that stores
 * them as they are. Each part is framed as a chunk with its length and checksum, and the chunks
 * follow the signature in the order IHDR, IDAT, IEND.
 */
#include "kel-sim/Png.h"

#include <algorithm>
#include <vector>

namespace kelsim {

namespace {

// The table is filled on the first call and reused afterwards. `from` lets a caller checksum the
// tail of a buffer it is still building.
std::uint32_t crc32(const std::string& data, std::size_t from) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void be32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the body alone, but the checksum covers the type and the body, so `start` is
// taken after the length is written.
void chunk(std::string& out, const char* type, const std::string& body) {
    be32(out, static_cast<std::uint32_t>(body.size()));
    std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    be32(out, crc32(out, start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets its final block. A block's length has
    // 16 bits: 70000 bytes become blocks of 65535 and 4465.
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string Png::badge(unsigned width, unsigned height, std::uint32_t rgb) {
    std::string raw;
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, bl = rgb & 0xFF;
    // The radius is a third of the shorter side: 90 by 60 gives 20, around the centre (44.5,
    // 29.5).
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, rad = std::min(width, height) / 3.0;
    for (unsigned y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (unsigned x = 0; x < width; ++x) {
            bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
            // Halfway to white inside the disc: 0 becomes 127, and 255 stays 255.
            raw.push_back(static_cast<char>(in ? (r + 255) / 2 : r));
            raw.push_back(static_cast<char>(in ? (g + 255) / 2 : g));
            raw.push_back(static_cast<char>(in ? (bl + 255) / 2 : bl));
        }
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", "");
    return out;
}

}  // namespace kelsim
