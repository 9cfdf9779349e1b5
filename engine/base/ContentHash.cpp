// Four independent lanes of multiply-and-rotate over 8-byte words, so the multiplies overlap and
// a pack of pictures hashes at memory speed; the tail and the length go into the final mix.
#include "engine/base/ContentHash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t rotl(std::uint64_t v, int r) {
    return (v << r) | (v >> (64 - r));
}

std::uint64_t word(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    h ^= h >> 32;
    return h;
}

// The state between 32-byte blocks, so a file can be hashed in pieces.
struct Lanes {
    std::uint64_t v[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
    void blocks(const char* p, std::size_t count) {
        for (; count > 0; p += 32, --count)
            for (std::size_t i = 0; i < 4; ++i) v[i] = rotl((v[i] ^ word(p + 8 * i)) * kPrime1, 31);
    }
    // The bytes after the last whole block (fewer than 32) and the length of everything.
    std::uint64_t finish(const char* p, std::size_t n, std::uint64_t length) const {
        std::uint64_t h = length;
        for (std::uint64_t lane : v) h = rotl(h ^ mix(lane), 27) * kPrime2;
        for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ mix(word(p)), 27) * kPrime1;
        for (; n > 0; ++p, --n)
            h = rotl(h ^ (static_cast<unsigned char>(*p) * kPrime2), 11) * kPrime1;
        return mix(h);
    }
};

}  // namespace

std::uint64_t contentHash(std::string_view bytes) {
    Lanes lanes;
    const std::size_t whole = bytes.size() / 32;
    lanes.blocks(bytes.data(), whole);
    return lanes.finish(bytes.data() + whole * 32, bytes.size() % 32, bytes.size());
}

std::string contentHashText(std::uint64_t hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) s[static_cast<std::size_t>(i)] = kDigits[hash & 15];
    return s;
}

// Read in pieces of a fixed size, a multiple of the block: no buffer the size of the file.
std::optional<FileContent> hashFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    static_assert(kPiece % 32 == 0);
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    Lanes lanes;
    std::uint64_t length = 0;
    for (;;) {
        std::size_t filled = 0;
        while (filled < kPiece) {
            ssize_t n = ::read(fd, buffer.get() + filled, kPiece - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        length += filled;
        if (filled == kPiece) {
            lanes.blocks(buffer.get(), kPiece / 32);
            continue;
        }
        const std::size_t whole = filled / 32;
        lanes.blocks(buffer.get(), whole);
        ::close(fd);
        return FileContent{length, lanes.finish(buffer.get() + whole * 32, filled % 32, length)};
    }
}

}  // namespace engine
