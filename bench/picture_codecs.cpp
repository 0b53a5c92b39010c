// Decoding the game's own atlases (the largest level's two, the GUI package's one) three ways, round by
// round in alternation, each into the same pixels (0xAARRGGBB, straight alpha):
// - libpng, the runtime's PNG path (a new pixel buffer per picture);
// - libdeflate's zlib inflate of the PNG's image data and an SSE2 unfilter, into buffers reused from one
//   picture to the next;
// - WebP lossless in exact mode (the pixels of transparent areas kept), into a reused buffer.
// Prints the sizes and checks that every way gives the same pixels.
#include <libdeflate.h>
#include <webp/decode.h>

#include <emmintrin.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LevelHarness.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/Zip.h"

namespace {

constexpr int ROUNDS = 9;

// One atlas in its two compressed forms. The reference pixels come from runtime::decodeImage on
// the stored bytes, and the other two ways are compared with them.
struct Picture {
    std::string name;
    std::vector<std::uint8_t> png, webp;
    runtime::DecodedImage reference;
};

// PNG stores its integers most significant byte first. The casts come before the shifts because a
// byte of 0x80 or more, promoted to int and shifted by 24, would reach the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A PNG decoder for what the bake writes (8-bit RGBA or RGB, not interlaced) over libdeflate, keeping its
// buffers between pictures.
class FastPng {
public:
    FastPng() : inflater_(libdeflate_alloc_decompressor()) {}
    ~FastPng() { libdeflate_free_decompressor(inflater_); }

    // Gathers the compressed data, inflates it in one call, then restores and packs the rows from
    // top to bottom. Returns false for a format it does not handle or when inflating fails; w and
    // h may already be set by then.
    bool decode(const std::vector<std::uint8_t>& png, std::vector<std::uint32_t>& out, int& w, int& h) {
        int channels = 0;
        idat_.clear();
        // Chunks start after the 8-byte signature. Each has 12 bytes around its data: length, type
        // and checksum. IHDR carries 13 bytes of data, so the chunk after it starts at 8 + 12 + 13
        // = 33. The checksums are skipped, not verified.
        for (std::size_t at = 8; at + 12 <= png.size();) {
            const std::uint32_t length = be32(&png[at]);
            const std::uint8_t* type = &png[at + 4];
            const std::uint8_t* data = &png[at + 8];
            if (std::memcmp(type, "IHDR", 4) == 0) {
                w = int(be32(data)), h = int(be32(data + 4));
                // Byte 8 of IHDR is the bit depth and byte 12 the interlace method.
                if (data[8] != 8 || data[12] != 0) return false;
                // Colour type 6 is RGBA and 2 is RGB. Any other type leaves 0 channels, which is
                // refused after the loop, as is a file without IHDR.
                channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
            } else if (std::memcmp(type, "IDAT", 4) == 0) {
                // The IDAT chunks are pieces of a single zlib stream and may be cut anywhere, so
                // they are joined before inflating.
                idat_.insert(idat_.end(), data, data + length);
            }
            at += 12 + length;
        }
        if (channels == 0) return false;
        const std::size_t stride = std::size_t(w) * channels;
        // Each row is preceded by one byte naming its filter. A 4x2 RGBA picture has a stride of
        // 16 and inflates to (16 + 1) * 2 = 34 bytes.
        raw_.resize((stride + 1) * h);
        std::size_t got = 0;
        // Given a place for the output size, libdeflate reports success for a stream that ends
        // early too, hence the separate check that the buffer was filled exactly.
        if (libdeflate_zlib_decompress(inflater_, idat_.data(), idat_.size(), raw_.data(), raw_.size(),
                                       &got) != LIBDEFLATE_SUCCESS ||
            got != raw_.size())
            return false;
        out.resize(std::size_t(w) * h);
        const std::uint8_t* previous = nullptr;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = &raw_[y * (stride + 1)];
            // Rows are restored in place, and the filters refer to the restored row above, so the
            // order must stay top to bottom. The first row has none above and passes null, which
            // counts as zeros.
            unfilter(row[0], row + 1, previous, stride, channels);
            previous = row + 1;
            std::uint32_t* dst = &out[std::size_t(y) * w];
            const std::uint8_t* p = row + 1;
            if (channels == 4)
                for (int x = 0; x < w; ++x, p += 4)
                    dst[x] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 |
                             std::uint32_t(p[1]) << 8 | p[2];
            else
                for (int x = 0; x < w; ++x, p += 3)
                    dst[x] = 0xFF000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
        return true;
    }

private:
    // Undoes one row's filter by adding back the prediction, modulo 256. bpp is the distance in
    // bytes to the same channel of the pixel to the left. Filter 0 stores the bytes as they are
    // and falls to the default.
    static void unfilter(int filter, std::uint8_t* row, const std::uint8_t* up, std::size_t n, int bpp) {
        switch (filter) {
            case 1:
                // The first pixel has no left neighbour and stays as stored. The loop must run
                // forwards, since each byte needs the already restored one bpp before it.
                for (std::size_t i = bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
                break;
            case 2:
                if (up)
                    for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + up[i]);
                break;
            case 3:
                for (std::size_t i = 0; i < n; ++i) {
                    // The sum is taken as int so that it keeps its ninth bit: 255 and 254 average
                    // to 254.
                    const int left = i >= std::size_t(bpp) ? row[i - bpp] : 0, above = up ? up[i] : 0;
                    row[i] = std::uint8_t(row[i] + ((left + above) >> 1));
                }
                break;
            case 4:
                // The vector path needs four-byte pixels and a row above; RGB pictures and first
                // rows take the scalar loop.
                if (bpp == 4 && up)
                    paeth4(row, up, n);
                else
                    for (std::size_t i = 0; i < n; ++i) {
                        const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0, b = up ? up[i] : 0,
                                  c = up && i >= std::size_t(bpp) ? up[i - bpp] : 0;
                        // The neighbour closest to a + b - c is the prediction, ties going to a,
                        // then b. With a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2
                        // and 6, so b is chosen.
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                                  pc = std::abs(p - c);
                        row[i] = std::uint8_t(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
                    }
                break;
            default:
                break;
        }
    }

    // Paeth on four channels at once, in 16-bit lanes.
    static void paeth4(std::uint8_t* row, const std::uint8_t* up, std::size_t n) {
        const __m128i zero = _mm_setzero_si128();
        // Left and upper left of the first pixel count as zero. One pixel is done per step because
        // the next one needs this result as its a.
        __m128i a = zero, c = zero;
        for (std::size_t i = 0; i + 4 <= n; i += 4) {
            int word;
            std::memcpy(&word, up + i, 4);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
            std::memcpy(&word, row + i, 4);
            const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
            // With p = a + b - c, p - a reduces to b - c and p - b to a - c, and p - c is their
            // sum. The values stay within -510 to 510, so 16-bit lanes suffice.
            const __m128i pa0 = _mm_sub_epi16(b, c), pb0 = _mm_sub_epi16(a, c);
            const __m128i pc0 = _mm_add_epi16(pa0, pb0);
            // SSE2 has no 16-bit absolute value, so the larger of v and -v is taken.
            const auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
            const __m128i pa = abs16(pa0), pb = abs16(pb0), pc = abs16(pc0);
            // There is a greater-than comparison but no less-or-equal, so pa <= pb is written as
            // pb + 1 > pa. This keeps the scalar code's tie order.
            const __m128i useA = _mm_and_si128(_mm_cmpgt_epi16(_mm_add_epi16(pb, _mm_set1_epi16(1)), pa),
                                               _mm_cmpgt_epi16(_mm_add_epi16(pc, _mm_set1_epi16(1)), pa));
            const __m128i useB = _mm_cmpgt_epi16(_mm_add_epi16(pc, _mm_set1_epi16(1)), pb);
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
            const __m128i pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bOrC));
            // The mask makes the sum wrap as the filter requires: 200 + 100 gives 44. Without it
            // the saturating pack below would give 255.
            const __m128i result = _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xFF));
            word = _mm_cvtsi128_si32(_mm_packus_epi16(result, zero));
            std::memcpy(row + i, &word, 4);
            a = result;
            c = b;
        }
    }

    libdeflate_decompressor* inflater_;
    std::vector<std::uint8_t> idat_, raw_;
};

// Collects the PNG pictures of both bundles. A bundle that cannot be opened and an entry that does
// not decode as a picture are passed over, so the list can come back empty.
std::vector<Picture> gameAtlases() {
    std::vector<Picture> pictures;
    const std::string level = benchsupport::largestLevel();
    for (const std::string& bundle : {level + "/work.qdr", std::string("assets/res.zip")}) {
        auto file = runtime::Files::readApp(bundle);
        std::string error;
        auto zip = runtime::ZipArchive::open(std::move(file.bytes), error);
        auto entries = zip ? zip->readAll(error) : std::nullopt;
        if (!entries) continue;
        for (auto& e : *entries) {
            auto decoded = runtime::decodeImage(e.bytes);
            if (!decoded.ok()) continue;
            Picture p{e.name, std::vector<std::uint8_t>(e.bytes.begin(), e.bytes.end()), {}, decoded.image};
            if (runtime::sniffImageFormat(e.bytes) != runtime::ImageFormat::Png) continue;
            // The bake's WebP.
            p.webp =
                runtime::encodeWebpLossless(p.reference.pixels.data(), p.reference.width, p.reference.height);
            pictures.push_back(std::move(p));
        }
    }
    return pictures;
}

}  // namespace

int main() {
    benchsupport::useBenchAppDir();
    auto pictures = gameAtlases();
    if (pictures.empty()) {
        std::printf("bench picture_codecs: no atlas found in %s (is it baked?)\n",
                    runtime::Files::appDir().c_str());
        return 1;
    }
    FastPng fast;
    std::vector<std::uint32_t> reused;
    bool same = true;
    const auto libpng = [&] {
        return benchsupport::timeMs([&] {
            for (const auto& p : pictures) runtime::decodeImage(p.png);
        });
    };
    const auto deflate = [&] {
        return benchsupport::timeMs([&] {
            for (const auto& p : pictures) {
                int w = 0, h = 0;
                // The running flag stands last so that the decode and comparison still happen
                // after an earlier mismatch; otherwise later timings would leave work out. Once
                // false, it stays false.
                same = fast.decode(p.png, reused, w, h) && reused == p.reference.pixels && same;
            }
        });
    };
    const auto webp = [&] {
        return benchsupport::timeMs([&] {
            for (const auto& p : pictures) {
                reused.resize(p.reference.pixels.size());
                // Bytes in the order B, G, R, A read as 0xAARRGGBB in a little-endian 32-bit word,
                // so the result compares directly with the reference. The decoder returns null on
                // failure.
                same = WebPDecodeBGRAInto(p.webp.data(), p.webp.size(),
                                          reinterpret_cast<std::uint8_t*>(reused.data()), reused.size() * 4,
                                          p.reference.width * 4) &&
                       reused == p.reference.pixels && same;
            }
        });
    };
    // The comparisons run the checks too: a fast path that gave other pixels would not count.
    deflate(), webp();
    const auto deflateRuns = benchsupport::interleave(ROUNDS, deflate, libpng);
    benchsupport::printComparison("picture_codecs_libdeflate_unfilter_vs_libpng", deflateRuns, 0);
    const auto webpRuns = benchsupport::interleave(ROUNDS, webp, libpng);
    benchsupport::printComparison("picture_codecs_webp_lossless_vs_libpng", webpRuns, 0);
    const auto webpDeflate = benchsupport::interleave(ROUNDS, webp, deflate);
    benchsupport::printComparison("picture_codecs_webp_lossless_vs_libdeflate_unfilter", webpDeflate, 0);
    std::size_t pngBytes = 0, webpBytes = 0;
    for (const auto& p : pictures) {
        std::printf("  %s %dx%d: PNG %zu bytes, WebP lossless %zu bytes (%.0f %%)\n", p.name.c_str(),
                    p.reference.width, p.reference.height, p.png.size(), p.webp.size(),
                    100.0 * double(p.webp.size()) / double(p.png.size()));
        pngBytes += p.png.size(), webpBytes += p.webp.size();
    }
    std::printf(
        "  all atlases: PNG %zu bytes, WebP %zu bytes (%.0f %%); every way gave the same pixels: %s\n",
        pngBytes, webpBytes, 100.0 * double(webpBytes) / double(pngBytes), same ? "yes" : "NO");
    // A pixel mismatch in any round, or in the untimed pass before them, makes the exit status 1;
    // the timings do not affect it.
    return same ? 0 : 1;
}
