/*
 * Builds a PNG in memory without a compression library and writes it out in one go. WriteFramePng
 * reorders the pixels and hands them to WritePng, which packs the rows into a zlib stream of
 * uncompressed blocks and wraps it in chunks. The files are therefore slightly larger than the raw
 * pixels.
 */
#include "support/PngWriter.h"

#include <cstdio>
#include <vector>

namespace {

// Starts from all ones and leaves the final inversion to Chunk. The table is filled on the first
// call.
std::uint32_t Crc(const std::uint8_t* data, size_t n, std::uint32_t crc = 0xffffffffu) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

// High byte first, as PNG wants: 640 becomes 00 00 02 80.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v >> 24);
    out.push_back(v >> 16);
    out.push_back(v >> 8);
    out.push_back(v);
}

void Chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& body) {
    // The length counts the body alone, while the checksum covers the type and the body.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    Put32(out, Crc(typed.data(), typed.size()) ^ 0xffffffffu);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with filter type 0, so a row of 640 pixels takes 2561 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), rgba + static_cast<size_t>(y) * width * 4,
                   rgba + static_cast<size_t>(y + 1) * width * 4);
    }
    // zlib stream of stored blocks.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block holds at most 65535 bytes: a 640 × 480 frame has 1229280, giving 18 full
        // blocks and a last one of 49650.
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and its complement go low byte first: 49650 gives F2 C1 0D 3E.
        z.push_back(n & 0xff);
        z.push_back(n >> 8);
        z.push_back(~n & 0xff);
        z.push_back((~n >> 8) & 0xff);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the unpacked bytes, which ends the zlib stream high byte first.
    std::uint32_t a = 1, b = 0;
    for (auto c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The close runs even after a short write, and its own failure counts too, since buffered
    // bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

bool WriteFramePng(const std::string& path, int width, int height, const std::uint32_t* xrgb) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(xrgb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(xrgb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(xrgb[i]);
        rgba[i * 4 + 3] = 255;
    }
    return WritePng(path, width, height, rgba.data());
}
