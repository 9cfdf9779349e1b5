// Decoding into the renderer's byte order in one pass: the conversion and the look at the
// pixels (opaque? one colour?) happen while the rows are still in the cache.
#include "engine/sdl/PictureDecode.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <stb/stb_image.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/base/Texture.h"

namespace engine::sdl {

namespace {

using Bytes = std::vector<unsigned char>;

// The whole file, or nothing when it cannot be read (the decoder then says why).
Bytes readFile(const std::string& path) {
    Bytes bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// What a look over pixels saw: every word ANDed, and every difference from the first.
struct Seen {
    std::uint32_t all = ~0u, differ = 0, first = 0;
    void row(const unsigned char* px, std::size_t count) {
        std::uint32_t a = all, d = differ;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t w = load32(px + i * 4);
            a &= w;
            d |= w ^ first;
        }
        all = a, differ = d;
    }
    // Opaque when every alpha byte (the fourth in either order) is 255; solid when every pixel
    // equals the first, `firstPixel`.
    PictureTraits traits(const unsigned char* firstPixel, PixelOrder order) const {
        PictureTraits t;
        t.opaque = (SDL_BYTEORDER == SDL_LIL_ENDIAN ? all >> 24 : all) % 256 == 0xFF;
        if (differ == 0) {
            const bool bgra = order == PixelOrder::Bgra;
            t.solid = SDL_Color{firstPixel[bgra ? 2 : 0], firstPixel[1], firstPixel[bgra ? 0 : 2],
                                firstPixel[3]};
        }
        return t;
    }
};

PictureTraits traitsOf(const Rows& rows, int width, int y0, int y1, PixelOrder order) {
    if (width <= 0 || y1 <= y0) return {};
    const unsigned char* first = rows.base + static_cast<std::size_t>(y0) * rows.pitch;
    Seen seen;
    seen.first = load32(first);
    for (int y = y0; y < y1; ++y)
        seen.row(rows.base + static_cast<std::size_t>(y) * rows.pitch,
                 static_cast<std::size_t>(width));
    return seen.traits(first, order);
}

// A JPEG's pixels: opaque by nature (the decoder writes alpha 255), so only whether they are all
// one colour is looked for, which nearly every picture answers within its first row.
PictureTraits jpegTraitsOf(const Rows& rows, int width, int y0, int y1, PixelOrder order) {
    PictureTraits t;
    t.opaque = true;
    if (width <= 0 || y1 <= y0) return t;
    const unsigned char* first = rows.base + static_cast<std::size_t>(y0) * rows.pitch;
    const auto w = static_cast<std::size_t>(width);
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = rows.base + static_cast<std::size_t>(y) * rows.pitch;
        if (rows.bytesPerPixel == 3) {
            for (std::size_t x = 0; x < w * 3; x += 3)
                if (row[x] != first[0] || row[x + 1] != first[1] || row[x + 2] != first[2])
                    return t;
        } else {
            const std::uint32_t colour = load32(first);
            for (std::size_t x = 0; x < w; ++x)
                if (load32(row + x * 4) != colour) return t;
        }
    }
    const bool bgra = order == PixelOrder::Bgra;
    t.solid = SDL_Color{first[bgra ? 2 : 0], first[1], first[bgra ? 0 : 2], 255};
    return t;
}

// Rows for a picture of `width` x `height` (the part `crop` says of a larger one): the caller's
// place when it has one for that, else a buffer of the picture's own. `opaque`: the decoder
// writes 3-byte rows too, when that is what the place has.
bool claimRows(DecodedPicture& d, int width, int height, const Place& place, Rows* rows,
               const PictureCrop* crop = nullptr, bool opaque = false) {
    d.width = width, d.height = height;
    if (place) {
        *rows = place(width, height, crop, opaque);
        if (rows->base && (rows->bytesPerPixel == 4 || (opaque && rows->bytesPerPixel == 3))) {
            d.inPlace = true;
            return true;
        }
    }
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    d.pixels.reset(
        static_cast<unsigned char*>(std::malloc(pitch * static_cast<std::size_t>(height))));
    if (!d.pixels) {
        d.failure = "out of memory";
        return false;
    }
    *rows = {d.pixels.get(), pitch};
    return true;
}

void fail(DecodedPicture& d, std::string why) {
    d.pixels.reset();
    d.inPlace = false;
    d.failure = std::move(why);
}

// R, G, B, A bytes to B, G, R, A, in place.
void swapRedBlue(unsigned char* px, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) std::swap(px[i * 4], px[i * 4 + 2]);
}

// Pixels are decoded whole, four bytes each: a header may not ask for gigabytes.
std::string tooLarge(int width, int height) {
    return "picture of " + std::to_string(width) + "x" + std::to_string(height) +
           " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side";
}

// --- JPEG ---------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->back, 1);
}

bool isJpeg(const Bytes& b) {
    return b.size() > 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

struct JpegHeader {
    int width = 0, height = 0;
    int rowGroup = 8;  // rows of one band of blocks (iMCU row): bands start on these
};

// Reads the header; false (with why) for a damaged one. Only plain data lives in this frame and
// in decodeJpegRows, so the jump back from a damaged file skips no destructor.
bool readJpegHeader(const Bytes& bytes, JpegHeader* header, char* why, std::size_t whySize) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFailed;
    if (setjmp(error.back)) {
        std::snprintf(why, whySize, "%s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_calc_output_dimensions(&info);
    header->width = static_cast<int>(info.output_width);
    header->height = static_cast<int>(info.output_height);
    header->rowGroup = std::max(1, info.max_v_samp_factor * DCTSIZE);
    jpeg_destroy_decompress(&info);
    if (header->width > kMaxPictureSide || header->height > kMaxPictureSide) {
        std::snprintf(why, whySize, "%s", tooLarge(header->width, header->height).c_str());
        return false;
    }
    return true;
}

// Rows [y0, y1) of the picture into `out` (row 0 at `out`, 4 or 3 bytes a pixel). The rows
// above y0 are skipped (only their entropy coding is read), so bands decode side by side and
// give exactly the rows a whole decode gives.
bool decodeJpegRows(const Bytes& bytes, PixelOrder order, int y0, int y1, const Rows& out,
                    char* why, std::size_t whySize) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFailed;
    if (setjmp(error.back)) {
        std::snprintf(why, whySize, "%s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Three bytes a pixel are the same conversion, the alpha byte left out.
    if (out.bytesPerPixel == 3)
        info.out_color_space = order == PixelOrder::Bgra ? JCS_EXT_BGR : JCS_EXT_RGB;
    else
        info.out_color_space = order == PixelOrder::Bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (y0 > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(y0));
    const auto end = static_cast<JDIMENSION>(y1);
    while (info.output_scanline < end) {
        JSAMPROW lines[4];
        const JDIMENSION n = std::min<JDIMENSION>(4, end - info.output_scanline);
        for (JDIMENSION i = 0; i < n; ++i)
            lines[i] = out.base + out.pitch * (info.output_scanline + i);
        if (jpeg_read_scanlines(&info, lines, n) == 0) break;
    }
    // The last band reads to the end of the file, as a whole decode does.
    if (y1 >= static_cast<int>(info.output_height))
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

DecodedPicture decodeJpeg(const Bytes& bytes, PixelOrder order, const Place& place) {
    DecodedPicture d;
    char why[JMSG_LENGTH_MAX] = "";
    JpegHeader h;
    if (!readJpegHeader(bytes, &h, why, sizeof why)) {
        d.failure = why;
        return d;
    }
    Rows rows;
    if (!claimRows(d, h.width, h.height, place, &rows, nullptr, true)) return d;
    if (!decodeJpegRows(bytes, order, 0, h.height, rows, why, sizeof why)) {
        fail(d, why);
        return d;
    }
    d.traits = jpegTraitsOf(rows, h.width, 0, h.height, order);
    return d;
}

// --- PNG ----------------------------------------------------------------------------------

// A picture's inflated rows, held only while it is decoded. With `ownMapping` a large one has a
// mapping of its own, so its pages go back to the system as soon as it is done instead of
// staying in the heap as a hole, which the pictures that follow might never fit; without, it
// takes memory the heap already holds, at no page faults.
class Scratch {
  public:
    Scratch(std::size_t bytes, bool ownMapping) : bytes_(bytes) {
        if (ownMapping && bytes_ >= kOwnMappingBytes) {
            void* p =
                ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            mapped_ = p != MAP_FAILED;
            data_ = mapped_ ? static_cast<unsigned char*>(p) : nullptr;
        } else {
            data_ = static_cast<unsigned char*>(std::malloc(bytes_));
        }
    }
    ~Scratch() {
        if (mapped_)
            ::munmap(data_, bytes_);
        else
            std::free(data_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    unsigned char* get() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

  private:
    static constexpr std::size_t kOwnMappingBytes = std::size_t{256} << 10;
    std::size_t bytes_;
    unsigned char* data_ = nullptr;
    bool mapped_ = false;
};

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool isPng(const Bytes& b) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() > 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

unsigned char paeth(unsigned char a, unsigned char b, unsigned char c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes one row's filter in place, any pixel size; `prior` is the row above, already undone
// (zeros above the first). False for a filter PNG does not have.
bool unfilterBytes(unsigned char filter, unsigned char* row, const unsigned char* prior,
                   std::size_t bytes, std::size_t bpp) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < bytes; ++i) row[i] = row[i] + row[i - bpp];
            return true;
        case 2:
            for (std::size_t i = 0; i < bytes; ++i) row[i] = row[i] + prior[i];
            return true;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = row[i] + (prior[i] >> 1);
            for (std::size_t i = bpp; i < bytes; ++i)
                row[i] = row[i] + ((row[i - bpp] + prior[i]) >> 1);
            return true;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = row[i] + prior[i];
            for (std::size_t i = bpp; i < bytes; ++i)
                row[i] = row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]);
            return true;
        default:
            return false;
    }
}

#if defined(__SSE2__)
// Four-byte pixels, each a step of the chain on all four channels at once.
__m128i pixelAt(const unsigned char* p) {
    return _mm_cvtsi32_si128(static_cast<int>(load32(p)));
}
void storePixel(unsigned char* p, __m128i v) {
    const auto w = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(p, &w, 4);
}

// Paeth with SSSE3's absolute value and SSE4.1's blend: a shorter chain per pixel.
__attribute__((target("ssse3,sse4.1"))) void paethRgbaSse41(unsigned char* row,
                                                            const unsigned char* prior,
                                                            std::size_t width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i a = zero, c = zero;
    for (std::size_t x = 0; x < width * 4; x += 4) {
        const __m128i b = _mm_cvtepu8_epi16(pixelAt(prior + x));
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i pa = _mm_abs_epi16(bc);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pb = _mm_abs_epi16(ac);
        const __m128i pc = _mm_abs_epi16(_mm_add_epi16(ac, bc));
        // b unless c is nearer than b; a unless the nearer of those is nearer than a.
        const __m128i bOrC = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(pb, pc));
        const __m128i nearest =
            _mm_blendv_epi8(a, bOrC, _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)));
        a = _mm_and_si128(_mm_add_epi16(_mm_cvtepu8_epi16(pixelAt(row + x)), nearest), low);
        storePixel(row + x, _mm_packus_epi16(a, zero));
        c = b;
    }
}

bool hasSse41() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    }();
    return has;
}

bool unfilterRgba(unsigned char filter, unsigned char* row, const unsigned char* prior,
                  std::size_t width) {
    const __m128i zero = _mm_setzero_si128();
    switch (filter) {
        case 2: {
            const std::size_t bytes = width * 4;
            std::size_t i = 0;
            for (; i + 16 <= bytes; i += 16) {
                const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(r, p));
            }
            for (; i < bytes; ++i) row[i] = row[i] + prior[i];
            return true;
        }
        case 1: {
            __m128i a = zero;
            for (std::size_t x = 0; x < width * 4; x += 4) {
                a = _mm_add_epi8(pixelAt(row + x), a);
                storePixel(row + x, a);
            }
            return true;
        }
        case 3: {
            const __m128i one = _mm_set1_epi8(1);
            __m128i a = zero;
            for (std::size_t x = 0; x < width * 4; x += 4) {
                const __m128i b = pixelAt(prior + x);
                // The rounded-up average less the odd bit: (a + b) / 2 rounded down.
                const __m128i avg =
                    _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
                a = _mm_add_epi8(pixelAt(row + x), avg);
                storePixel(row + x, a);
            }
            return true;
        }
        case 4: {
            if (hasSse41()) {
                paethRgbaSse41(row, prior, width);
                return true;
            }
            // In 16-bit lanes: pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|; the first of a, b,
            // c whose distance is the smallest.
            __m128i a = zero, c = zero;
            for (std::size_t x = 0; x < width * 4; x += 4) {
                const __m128i b = _mm_unpacklo_epi8(pixelAt(prior + x), zero);
                __m128i pa = _mm_sub_epi16(b, c);
                __m128i pb = _mm_sub_epi16(a, c);
                __m128i pc = _mm_add_epi16(pa, pb);
                pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
                pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
                pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
                const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
                const __m128i isA = _mm_cmpeq_epi16(smallest, pa);
                const __m128i isB = _mm_andnot_si128(isA, _mm_cmpeq_epi16(smallest, pb));
                const __m128i isC = _mm_andnot_si128(_mm_or_si128(isA, isB), _mm_set1_epi16(-1));
                const __m128i nearest =
                    _mm_or_si128(_mm_or_si128(_mm_and_si128(isA, a), _mm_and_si128(isB, b)),
                                 _mm_and_si128(isC, c));
                const __m128i d = _mm_add_epi8(pixelAt(row + x), _mm_packus_epi16(nearest, zero));
                storePixel(row + x, d);
                a = _mm_unpacklo_epi8(d, zero);
                c = b;
            }
            return true;
        }
        default:
            return unfilterBytes(filter, row, prior, width * 4, 4);
    }
}
#else
bool unfilterRgba(unsigned char filter, unsigned char* row, const unsigned char* prior,
                  std::size_t width) {
    return unfilterBytes(filter, row, prior, width * 4, 4);
}
#endif

// One unfiltered row of RGB or RGBA bytes as 4-byte pixels in `order` (or their first three).
template <int Bpp, PixelOrder Order, std::size_t OutBytes = 4>
void convertRow(const unsigned char* in, unsigned char* out, std::size_t width, Seen& seen) {
    std::uint32_t all = seen.all, differ = seen.differ;
    const std::uint32_t first = seen.first;
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t w;
        if constexpr (Bpp == 4) {
            w = load32(in + x * 4);
        } else {
            const unsigned char px[4] = {in[x * 3], in[x * 3 + 1], in[x * 3 + 2], 255};
            w = load32(px);
        }
        if constexpr (Order == PixelOrder::Bgra) {
            // Bytes 0 and 2 trade places, whichever end of the word they are.
            const std::uint32_t keep = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFF00FF00u : 0x00FF00FFu;
            w = (w & keep) | ((w >> 16) & ~keep & 0xFFFFu) | ((w << 16) & ~keep & 0xFFFF0000u);
        }
        std::memcpy(out + x * OutBytes, &w, OutBytes);
        all &= w;
        differ |= w ^ first;
    }
    seen.all = all, seen.differ = differ;
}

// The first pixel as convertRow writes it: what every other is compared with.
template <int Bpp, PixelOrder Order>
std::uint32_t firstPixel(const unsigned char* in) {
    Seen ignored;
    unsigned char out[4];
    convertRow<Bpp, Order>(in, out, 1, ignored);
    return load32(out);
}

template <PixelOrder Order>
bool unfilterAll(unsigned char* data, std::size_t width, std::size_t height, std::size_t bpp,
                 const Rows& out, PictureTraits* traits) {
    const std::size_t bytes = width * bpp, stride = bytes + 1;
    const Bytes zeros(bytes, 0);
    Seen seen;
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = data + y * stride;
        const unsigned char* prior = y ? row - stride + 1 : zeros.data();
        unsigned char* to = out.base + y * out.pitch;
        if (bpp == 4) {
            if (row[0] > 4 || !unfilterRgba(row[0], row + 1, prior, width)) return false;
            if (y == 0) seen.first = firstPixel<4, Order>(row + 1);
            convertRow<4, Order>(row + 1, to, width, seen);
        } else {
            if (!unfilterBytes(row[0], row + 1, prior, bytes, bpp)) return false;
            if (y == 0) seen.first = firstPixel<3, Order>(row + 1);
            convertRow<3, Order>(row + 1, to, width, seen);
        }
    }
    *traits = seen.traits(out.base, Order);
    return true;
}

// An RGB PNG's rows, filtered, take less room than its 4-byte pixels: they are inflated into the
// end of the picture's own rows and undone from the first, each row copied aside before the
// pixels reach it. So an opaque full-screen picture needs no second buffer of its size.
template <PixelOrder Order>
bool unfilterRgbInRows(const unsigned char* tail, std::size_t width, std::size_t height,
                       const Rows& out, PictureTraits* traits) {
    const std::size_t bytes = width * 3, stride = bytes + 1;
    Bytes row(stride), prior(stride, 0);
    Seen seen;
    for (std::size_t y = 0; y < height; ++y) {
        std::memcpy(row.data(), tail + y * stride, stride);
        if (!unfilterBytes(row[0], row.data() + 1, prior.data() + 1, bytes, 3)) return false;
        if (y == 0) seen.first = firstPixel<3, Order>(row.data() + 1);
        unsigned char* to = out.base + y * out.pitch;
        if (out.bytesPerPixel == 3)
            convertRow<3, Order, 3>(row.data() + 1, to, width, seen);
        else
            convertRow<3, Order>(row.data() + 1, to, width, seen);
        row.swap(prior);
    }
    unsigned char first[4];
    std::memcpy(first, &seen.first, 4);
    *traits = seen.traits(first, Order);
    return true;
}

std::optional<DecodedPicture> decodeRgbPng(const unsigned char* data, std::size_t dataSize,
                                           std::uint32_t width, std::uint32_t height,
                                           PixelOrder order, const Place& place) {
    const std::size_t stride = std::size_t{width} * 3 + 1, expected = stride * height;
    DecodedPicture d;
    Rows rows;
    if (!claimRows(d, static_cast<int>(width), static_cast<int>(height), place, &rows, nullptr,
                   true))
        return d;
    // Row y's pixels end before row y + 1's filtered bytes begin: a row of pixels takes more room
    // than a filtered row (4 bytes a pixel against 3, and the filter's byte), or, at 3 bytes a
    // pixel, as much room less one byte, when the rows have a byte a row to spare after them.
    // Rows with gaps between them (never a texture's) keep the gaps untouched, through a buffer
    // of their own.
    const auto bpp = static_cast<std::size_t>(rows.bytesPerPixel);
    const std::size_t room = std::max(rows.room, rows.pitch * height);
    const bool packed = rows.pitch == std::size_t{width} * bpp && room >= expected;
    std::unique_ptr<unsigned char, void (*)(void*)> own(
        packed ? nullptr : static_cast<unsigned char*>(std::malloc(expected)), std::free);
    if (!packed && !own) return std::nullopt;
    unsigned char* tail = packed ? rows.base + (room - expected) : own.get();
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return std::nullopt;
    std::size_t got = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress(inflater, data, dataSize, tail, expected, &got);
    libdeflate_free_decompressor(inflater);
    if (r != LIBDEFLATE_SUCCESS || got != expected) return std::nullopt;
    const bool ok = order == PixelOrder::Bgra
                        ? unfilterRgbInRows<PixelOrder::Bgra>(tail, width, height, rows, &d.traits)
                        : unfilterRgbInRows<PixelOrder::Rgba>(tail, width, height, rows, &d.traits);
    if (!ok) return std::nullopt;
    return d;
}

// An RGBA PNG's rows, undone in place, into pixels without the picture's clear margins: the
// border around the box of pixels unlike its top-left one, when that one is clear (alpha 0)
// and the box leaves out enough to be worth it. The whole picture otherwise.
template <PixelOrder Order>
std::optional<DecodedPicture> croppedRgba(unsigned char* raw, std::size_t width, std::size_t height,
                                          const Place& place) {
    const std::size_t bytes = width * 4, stride = bytes + 1;
    const Bytes zeros(bytes, 0);
    std::uint32_t corner = 0;
    std::size_t x0 = width, x1 = 0, y0 = height, y1 = 0;
    for (std::size_t y = 0; y < height; ++y) {
        unsigned char* row = raw + y * stride;
        const unsigned char* prior = y ? row - stride + 1 : zeros.data();
        if (row[0] > 4 || !unfilterRgba(row[0], row + 1, prior, width)) return std::nullopt;
        const unsigned char* px = row + 1;
        if (y == 0) corner = load32(px);
        std::size_t left = 0;
        while (left < width && load32(px + left * 4) == corner) ++left;
        if (left == width) continue;
        std::size_t right = width;
        while (load32(px + (right - 1) * 4) == corner) --right;
        x0 = std::min(x0, left), x1 = std::max(x1, right);
        y0 = std::min(y0, y), y1 = y + 1;
    }
    const bool clear = raw[1 + 3] == 0;  // the top-left pixel's alpha, as in the file
    const std::size_t kept = x1 > x0 ? (x1 - x0) * (y1 - y0) : 0;
    const bool crop =
        clear && kept > 0 &&
        static_cast<double>(kept) <= (1 - kCropAtLeast) * static_cast<double>(width * height);
    if (!crop) x0 = 0, x1 = width, y0 = 0, y1 = height;
    PictureCrop box{static_cast<int>(x0),         static_cast<int>(y0),
                    static_cast<int>(x1 - x0),    static_cast<int>(y1 - y0),
                    static_cast<int>(width),      static_cast<int>(height),
                    firstPixel<4, Order>(raw + 1)};
    DecodedPicture d;
    Rows rows;
    if (!claimRows(d, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), place, &rows,
                   crop ? &box : nullptr))
        return d;
    Seen seen;
    seen.first = firstPixel<4, Order>(raw + y0 * stride + 1 + x0 * 4);
    for (std::size_t y = y0; y < y1; ++y)
        convertRow<4, Order>(raw + y * stride + 1 + x0 * 4, rows.base + (y - y0) * rows.pitch,
                             x1 - x0, seen);
    d.traits = seen.traits(rows.base, Order);
    if (crop) {
        // The margins are clear and unlike the rest: neither opaque nor of one colour.
        d.traits.opaque = false;
        d.traits.solid.reset();
        d.traits.crop = box;
    }
    return d;
}

// The pack's PNGs: 8-bit RGB or RGBA, not interlaced, no colour key. Anything else (or anything
// this reading doubts) is nullopt, and stb_image decodes it as before.
std::optional<DecodedPicture> decodePng(const Bytes& b, PixelOrder order, const Place& place,
                                        bool crop, bool ownMapping) {
    std::size_t at = 8;
    auto chunk = [&](std::uint32_t* length, const unsigned char** type) {
        if (b.size() - at < 12) return false;
        *length = be32(&b[at]);
        *type = &b[at + 4];
        return *length <= b.size() - at - 12;
    };
    std::uint32_t length = 0;
    const unsigned char* type = nullptr;
    if (!chunk(&length, &type) || std::memcmp(type, "IHDR", 4) != 0 || length != 13)
        return std::nullopt;
    const unsigned char* ihdr = &b[at + 8];
    const std::uint32_t width = be32(ihdr), height = be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9];
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        depth != 8 || (colour != 2 && colour != 6) || ihdr[10] != 0 || ihdr[11] != 0 ||
        ihdr[12] != 0)
        return std::nullopt;
    at += 12 + length;
    // The image data: one chunk read where it lies, several joined.
    Bytes joined;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    bool inData = false, ended = false;
    while (!ended && chunk(&length, &type)) {
        const unsigned char* body = &b[at + 8];
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (dataSize > 0 && !inData) return std::nullopt;  // split by other chunks
            if (dataSize == 0) {
                data = body;
            } else {
                if (joined.empty()) joined.assign(data, data + dataSize);
                joined.insert(joined.end(), body, body + length);
                data = joined.data();
            }
            dataSize += length;
            inData = true;
        } else {
            inData = false;
            ended = std::memcmp(type, "IEND", 4) == 0;
            // A colour key changes pixels; a critical chunk other than the end (a palette, or
            // one unknown, which a reader must refuse) is stb's to judge.
            const bool critical = (type[0] & 0x20) == 0;
            if (std::memcmp(type, "tRNS", 4) == 0 || (critical && !ended)) return std::nullopt;
        }
        at += 12 + length;
    }
    // A file that ends before its end chunk (cut, or a length running past it) is stb's to judge.
    if (dataSize == 0 || !ended) return std::nullopt;
    const std::size_t bpp = colour == 6 ? 4 : 3;
    const std::size_t expected = std::size_t{height} * (std::size_t{width} * bpp + 1);
    if (bpp == 3) return decodeRgbPng(data, dataSize, width, height, order, place);
    Scratch raw(expected, ownMapping);
    if (!raw) return std::nullopt;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return std::nullopt;
    std::size_t got = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress(inflater, data, dataSize, raw.get(), expected, &got);
    libdeflate_free_decompressor(inflater);
    if (r != LIBDEFLATE_SUCCESS || got != expected) return std::nullopt;
    if (crop)
        return order == PixelOrder::Bgra
                   ? croppedRgba<PixelOrder::Bgra>(raw.get(), width, height, place)
                   : croppedRgba<PixelOrder::Rgba>(raw.get(), width, height, place);
    DecodedPicture d;
    Rows rows;
    if (!claimRows(d, static_cast<int>(width), static_cast<int>(height), place, &rows)) return d;
    const bool ok =
        order == PixelOrder::Bgra
            ? unfilterAll<PixelOrder::Bgra>(raw.get(), width, height, bpp, rows, &d.traits)
            : unfilterAll<PixelOrder::Rgba>(raw.get(), width, height, bpp, rows, &d.traits);
    // A filter PNG does not have: stb_image says so (into the same place, if it decodes).
    if (!ok) return std::nullopt;
    return d;
}

DecodedPicture decodeWithStb(const Bytes& bytes, PixelOrder order, const Place& place) {
    DecodedPicture d;
    int comp = 0, w = 0, h = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp) &&
        (w > kMaxPictureSide || h > kMaxPictureSide)) {
        fail(d, tooLarge(w, h));
        return d;
    }
    std::unique_ptr<unsigned char, void (*)(void*)> px{
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4),
        [](void* p) { stbi_image_free(p); }};
    if (!px) {
        // Some of stb's refusals leave no reason behind; the log line still says what failed.
        const char* why = stbi_failure_reason();
        fail(d, why && *why ? why : "not a picture stb_image can read");
        return d;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (order == PixelOrder::Bgra) swapRedBlue(px.get(), n);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    Rows rows{px.get(), row};
    d.width = w, d.height = h;
    d.traits = traitsOf(rows, w, 0, h, order);
    const Rows to = place ? place(w, h, nullptr, false) : Rows{};
    d.inPlace = to.base != nullptr && to.bytesPerPixel == 4;
    if (d.inPlace) {
        for (int y = 0; y < h; ++y)
            std::memcpy(to.base + static_cast<std::size_t>(y) * to.pitch,
                        px.get() + row * static_cast<std::size_t>(y), row);
    } else {
        d.pixels = std::move(px);
    }
    return d;
}

// `ownMapping`: a large scratch buffer is mapped on its own (see Scratch).
DecodedPicture decodeBytes(const Bytes& bytes, PixelOrder order, const Place& place, bool crop,
                           bool ownMapping = false) {
    if (isJpeg(bytes)) return decodeJpeg(bytes, order, place);
    if (isPng(bytes))
        if (std::optional<DecodedPicture> d = decodePng(bytes, order, place, crop, ownMapping))
            return std::move(*d);
    return decodeWithStb(bytes, order, place);
}

// --- Several at once ----------------------------------------------------------------------

// Below this many pixels a JPEG decodes in one piece: the bands' skipping would cost more than
// it saves. A 2x background (2048x1536) makes four.
constexpr std::size_t kPixelsPerBand = 700'000;
constexpr int kMaxBands = 4;

// What a batch's decoders want of its own thread: the rows of each picture, in the order they
// are asked for. Each picture says so once: it asks for rows, or it is done without.
struct Asks {
    std::mutex lock;
    std::condition_variable said;
    std::deque<std::size_t> jobs;
    PlaceFor placeFor;
    bool inline_ = false;  // nobody else decodes: the batch's thread asks for itself

    void post(std::size_t job) {
        {
            std::lock_guard<std::mutex> hold(lock);
            jobs.push_back(job);
        }
        said.notify_one();
    }
    std::size_t next() {
        std::unique_lock<std::mutex> hold(lock);
        said.wait(hold, [&] { return !jobs.empty(); });
        const std::size_t job = jobs.front();
        jobs.pop_front();
        return job;
    }
};

// One picture of a batch. A JPEG in bands: the first band to start reads the file and its
// header for all, and asks for the rows.
struct Job {
    const PictureRequest* request = nullptr;
    std::size_t index = 0;
    Asks* asks = nullptr;  // none: every picture keeps pixels of its own
    int bands = 1;
    // Rows made ahead as soon as the batch starts, of this size: a JPEG's at the size its
    // header gave (it has no margins to leave out), a picture's whose rows are known. The others
    // say once, from the one thread decoding the picture's file, which rows they want, or that
    // they want none.
    bool ahead = false;
    int aheadWidth = 0, aheadHeight = 0;
    bool aheadOpaque = false;
    bool said = false, asked = false, askedOpaque = false;
    int askedWidth = 0, askedHeight = 0;
    // The rows this picture's decoders wait for: given by the batch's own thread.
    std::atomic<bool> given{false};
    Rows place;
    std::once_flag opened;
    Bytes bytes;
    JpegHeader header;
    Rows rows;
    DecodedPicture picture;  // whole, or the bands' frame when split
    bool split = false;
    std::mutex failing;
    std::string failure;
    std::vector<std::optional<PictureTraits>> traits;  // of each band's rows

    Rows waitForPlace(int width, int height, const PictureCrop* crop, bool opaque) {
        const int wholeWidth = crop ? crop->fullWidth : width;
        const int wholeHeight = crop ? crop->fullHeight : height;
        if (!asks || wholeWidth != request->width || wholeHeight != request->height) return {};
        // 3-byte rows only for a decoder that writes them.
        const auto fits = [&](int w, int h) {
            return width == w && height == h && (opaque || place.bytesPerPixel == 4);
        };
        if (ahead) {
            given.wait(false, std::memory_order_acquire);
            return fits(aheadWidth, aheadHeight) ? place : Rows{};
        }
        if (said) return fits(askedWidth, askedHeight) ? place : Rows{};
        said = asked = true;
        askedWidth = width, askedHeight = height, askedOpaque = opaque;
        if (asks->inline_) {
            place = asks->placeFor(index, width, height, opaque);
            return place;
        }
        asks->post(index);
        given.wait(false, std::memory_order_acquire);
        return place;
    }
    // Done with the file: a picture that never asked for rows says so.
    void done() {
        if (said || !asks || ahead) return;
        said = true;
        if (!asks->inline_) asks->post(index);
    }
};

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The bands' traits as one picture's; a band without rows has no say.
PictureTraits joined(const std::vector<std::optional<PictureTraits>>& bands) {
    bool opaque = true, solid = true;
    std::optional<SDL_Color> colour;
    for (const std::optional<PictureTraits>& t : bands) {
        if (!t) continue;
        opaque = opaque && t->opaque;
        if (!t->solid || (colour && !sameColour(*colour, *t->solid)))
            solid = false;
        else
            colour = t->solid;
    }
    PictureTraits all;
    all.opaque = opaque;
    if (solid) all.solid = colour;
    return all;
}

Place placeOf(Job& job) {
    return [&job](int w, int h, const PictureCrop* crop, bool opaque) {
        return job.waitForPlace(w, h, crop, opaque);
    };
}

void runBand(Job& job, int band, PixelOrder order) {
    const Place place = placeOf(job);
    std::call_once(job.opened, [&] {
        job.bytes = readFile(job.request->path);
        char why[JMSG_LENGTH_MAX] = "";
        if (!isJpeg(job.bytes) || !readJpegHeader(job.bytes, &job.header, why, sizeof why)) {
            // Says why, or decodes it.
            job.picture =
                decodeBytes(job.bytes, order, place, job.request->crop, job.request->mapScratch);
            job.done();
            return;
        }
        job.split = claimRows(job.picture, job.header.width, job.header.height, place, &job.rows,
                              nullptr, true);
        job.done();
    });
    if (!job.split) return;
    // Bands of whole block rows, the last one taking what is left.
    const JpegHeader& h = job.header;
    const int groups = (h.height + h.rowGroup - 1) / h.rowGroup;
    const int per = (groups + job.bands - 1) / job.bands;
    const int y0 = std::min(h.height, band * per * h.rowGroup);
    const int y1 = std::min(h.height, (band + 1) * per * h.rowGroup);
    if (y0 >= y1) return;
    char why[JMSG_LENGTH_MAX] = "";
    if (!decodeJpegRows(job.bytes, order, y0, y1, job.rows, why, sizeof why)) {
        std::lock_guard<std::mutex> lock(job.failing);
        if (job.failure.empty()) job.failure = why;
        return;
    }
    job.traits[static_cast<std::size_t>(band)] = jpegTraitsOf(job.rows, h.width, y0, y1, order);
}

}  // namespace

bool namedJpeg(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c | 0x20);
    return ext == "jpg" || ext == "jpeg";
}

DecodedPicture decodePicture(const std::string& path, PixelOrder order, bool crop) {
    return decodeBytes(readFile(path), order, {}, crop);
}

DecodedPicture decodePictureBytes(const unsigned char* bytes, std::size_t size, PixelOrder order,
                                  bool crop) {
    return decodeBytes(Bytes(bytes, bytes + size), order, {}, crop);
}

std::vector<DecodedPicture> decodePictures(const std::vector<PictureRequest>& requests,
                                           PixelOrder order, unsigned threads,
                                           const PlaceFor& placeFor) {
    const std::size_t n = requests.size();
    std::vector<Job> jobs(n);
    Asks asks;
    asks.placeFor = placeFor;
    struct Piece {
        std::size_t job = 0;
        int band = 0;
        std::size_t cost = 0;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < n; ++i) {
        const PictureRequest& r = requests[i];
        const std::size_t pixels = static_cast<std::size_t>(std::max(0, r.width)) *
                                   static_cast<std::size_t>(std::max(0, r.height));
        Job& job = jobs[i];
        job.request = &r;
        job.index = i;
        if (placeFor) job.asks = &asks;
        const bool known = r.rowsWidth > 0 && r.rowsHeight > 0;
        job.ahead = placeFor && (known || namedJpeg(r.path));
        job.aheadWidth = known ? r.rowsWidth : r.width;
        job.aheadHeight = known ? r.rowsHeight : r.height;
        job.aheadOpaque = known ? r.rowsOpaque : namedJpeg(r.path);
        if (namedJpeg(r.path))
            job.bands =
                static_cast<int>(std::clamp<std::size_t>(pixels / kPixelsPerBand, 1, kMaxBands));
        job.traits.resize(static_cast<std::size_t>(job.bands));
        for (int k = 0; k < job.bands; ++k)
            pieces.push_back({i, k, pixels / static_cast<std::size_t>(job.bands)});
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.cost > b.cost; });

    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (std::size_t i; (i = next++) < pieces.size();) {
            Job& job = jobs[pieces[i].job];
            if (job.bands > 1) {
                runBand(job, pieces[i].band, order);
            } else {
                job.picture = decodeBytes(readFile(job.request->path), order, placeOf(job),
                                          job.request->crop, job.request->mapScratch);
                job.done();
            }
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>(pieces.size(), std::max(1u, threads)) - (pieces.empty() ? 0 : 1);
    asks.inline_ = helpers == 0;
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(loop);
    auto give = [](Job& job, Rows rows) {
        job.place = rows;
        job.given.store(true, std::memory_order_release);
        job.given.notify_all();
    };
    std::size_t toSay = n;
    if (placeFor) {
        // The largest first: SDL clears a texture's memory as it makes it.
        std::vector<std::size_t> ahead;
        for (std::size_t i = 0; i < n; ++i)
            if (jobs[i].ahead) ahead.push_back(i);
        auto pixelsOf = [&](std::size_t i) {
            return static_cast<long long>(jobs[i].aheadWidth) * jobs[i].aheadHeight;
        };
        std::stable_sort(ahead.begin(), ahead.end(),
                         [&](std::size_t a, std::size_t b) { return pixelsOf(a) > pixelsOf(b); });
        for (std::size_t i : ahead)
            give(jobs[i],
                 placeFor(i, jobs[i].aheadWidth, jobs[i].aheadHeight, jobs[i].aheadOpaque));
        toSay -= ahead.size();
    }
    // Rows as the decoders ask for them, until every picture has asked or is done without.
    if (placeFor && helpers > 0)
        for (std::size_t said = 0; said < toSay; ++said) {
            Job& job = jobs[asks.next()];
            if (job.asked)
                give(job, placeFor(job.index, job.askedWidth, job.askedHeight, job.askedOpaque));
        }
    loop();
    for (std::thread& t : workers) t.join();

    std::vector<DecodedPicture> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        Job& job = jobs[i];
        out[i] = std::move(job.picture);
        if (!job.split) continue;
        if (!job.failure.empty())
            fail(out[i], job.failure);
        else
            out[i].traits = joined(job.traits);
    }
    return out;
}

}  // namespace engine::sdl
