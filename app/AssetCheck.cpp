#include "app/AssetCheck.h"

#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "engine/base/AssetError.h"
#include "engine/base/ContentHash.h"
#include "engine/base/Texture.h"
#include "engine/particles/ParticleConfig.h"

namespace fs = std::filesystem;

namespace {

struct Row {
    std::string name, kind;
    int width = 0, height = 0;
};

// A picture as the pack was built: "NAME sum BYTES HASH" rows of the pack's manifest.
using Sums = std::map<std::string, engine::FileContent>;

// Threads reading the pictures: the files come from the page cache, so a few cut the wait.
constexpr unsigned kCheckThreads = 4;

// A pack name must stay inside the pack: relative, without "..".
bool staysInPack(const std::string& name) {
    fs::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto number = [](const std::string& t, int& out) {
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc{} && p == t.data() + t.size() && out > 0;
    };
    return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

// A folder holding every picture again at `scale` pixels per point.
struct PictureSet {
    std::string folder;
    int scale = 1;
};

// The manifest's rows (families excluded) and its picture sets beyond the root; a malformed
// row is a problem of the manifest.
std::vector<Row> readManifest(std::istream& in, std::vector<PictureSet>& sets, Sums& sums,
                              std::vector<AssetProblem>& problems) {
    std::vector<Row> rows;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        std::istringstream fields(line);
        for (std::string c; std::getline(fields, c, '\t');) cols.push_back(c);
        auto bad = [&](const std::string& why) {
            problems.push_back({kPackManifest, "line " + std::to_string(number) + ": " + why});
        };
        if (cols.size() < 3) {
            bad("wants name, kind and size separated by tabs");
            continue;
        }
        Row r{cols[0], cols[1]};
        if (r.kind == "family") continue;
        if (r.kind == "sum") {
            engine::FileContent c;
            const std::string hash = cols.size() > 3 ? cols[3] : "";
            auto [p, ec] =
                std::from_chars(cols[2].data(), cols[2].data() + cols[2].size(), c.bytes);
            auto [q, hc] = std::from_chars(hash.data(), hash.data() + hash.size(), c.hash, 16);
            if (ec != std::errc{} || p != cols[2].data() + cols[2].size() || hc != std::errc{} ||
                q != hash.data() + hash.size() || hash.size() != 16 || !staysInPack(r.name)) {
                bad("the sum of '" + r.name + "' wants a byte count and 16 hex digits");
                continue;
            }
            sums[r.name] = c;
            continue;
        }
        if (r.kind == "set") {
            int scale = 0;
            const std::string param = cols.size() > 4 ? cols[4] : "";
            auto [p, ec] = std::from_chars(param.data(), param.data() + param.size(), scale);
            if (ec != std::errc{} || p != param.data() + param.size() || scale < 2 || scale > 4 ||
                !staysInPack(r.name) || r.name.find('/') != std::string::npos) {
                bad("picture set '" + r.name + "' wants a folder name and a scale from 2 to 4");
                continue;
            }
            sets.push_back({r.name, scale});
            continue;
        }
        if (!staysInPack(r.name)) {
            bad("the name '" + r.name + "' leaves the pack");
            continue;
        }
        bool picture = r.kind == "png" || r.kind == "jpg";
        if (picture && !parseSize(cols[2], r.width, r.height)) {
            bad("picture '" + r.name + "' wants a size WxH, got '" + cols[2] + "'");
            continue;
        }
        if (!picture && r.kind != "mp3" && r.kind != "otf" && r.kind != "plist") {
            bad("unknown kind '" + r.kind + "' of '" + r.name + "'");
            continue;
        }
        rows.push_back(r);
    }
    return rows;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when the file is a regular file; otherwise why not.
std::string presence(const fs::path& p) {
    std::error_code ec;
    auto st = fs::status(p, ec);
    if (ec || !fs::exists(st)) return "missing";
    if (!fs::is_regular_file(st)) return "not a regular file";
    if (fs::file_size(p, ec) == 0) return "empty";
    return "";
}

// A picture's bytes against the size and hash the pack was built with: a picture cut after its
// header, or with a byte changed, reads its header well and then draws nothing.
std::string contentProblem(const fs::path& p, const engine::FileContent* built) {
    if (!built) return "the pack's manifest gives no size and hash for it";
    auto content = engine::hashFile(p.string());
    if (!content) return "cannot be read";
    if (content->bytes != built->bytes)
        return "is " + std::to_string(content->bytes) + " bytes, the pack was built with " +
               std::to_string(built->bytes) + (content->bytes < built->bytes ? " (cut short)" : "");
    if (content->hash != built->hash)
        return "damaged: its bytes are not those the pack was built with";
    return "";
}

// `built`: the sums of the pack's manifest, or null where the file is checked as a row of its own.
std::string pictureProblem(const fs::path& p, int wantW, int wantH, const Sums* sums = nullptr,
                           const std::string& name = "") {
    if (std::string why = presence(p); !why.empty()) return why;
    if (sums) {
        auto it = sums->find(name);
        if (std::string why = contentProblem(p, it == sums->end() ? nullptr : &it->second);
            !why.empty())
            return why;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info(p.c_str(), &w, &h, &comp))
        return std::string("unreadable picture (") + stbi_failure_reason() + ")";
    if (w > engine::kMaxPictureSide || h > engine::kMaxPictureSide)
        return "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(engine::kMaxPictureSide) + " on a side";
    if (wantW && (w != wantW || h != wantH))
        return "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the manifest says " +
               std::to_string(wantW) + "x" + std::to_string(wantH);
    return "";
}

std::uint32_t be(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// stb_truetype trusts every offset in the file, so the table directory is checked against the
// file's size first: a cut or damaged font is refused instead of read past its end.
std::string fontTablesProblem(const std::string& b) {
    if (b.size() < 12) return "too short for a font";
    std::uint32_t tag = be(b, 0, 4);
    if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */)
        return "not a TrueType or OpenType font";
    std::uint64_t tables = be(b, 4, 2);
    if (12 + 16 * tables > b.size()) return "its table directory runs past the end";
    for (std::uint64_t i = 0; i < tables; ++i) {
        std::size_t rec = 12 + 16 * i;
        std::uint64_t offset = be(b, rec + 8, 4), length = be(b, rec + 12, 4);
        if (offset + length > b.size())
            return "table '" + b.substr(rec, 4) + "' runs past the end of the file";
    }
    return "";
}

std::string fontProblem(const fs::path& p) {
    if (std::string why = presence(p); !why.empty()) return why;
    std::string bytes = readAll(p);
    if (std::string why = fontTablesProblem(bytes); !why.empty()) return why;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info{};
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&info, data, offset)) return "unreadable font";
    return "";
}

// An MPEG audio frame header: the sync bits and no reserved version, layer, bitrate or rate.
bool frameHeader(const unsigned char* h) {
    bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    int bitrate = h[2] >> 4, rate = (h[2] >> 2) & 3;
    return sync && version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// The length in bytes of a Layer III frame from its header; 0 for other layers and free
// bitrates, whose length this check does not work out.
std::uint64_t frameLength(const unsigned char* h) {
    static constexpr int kMpeg1Kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kMpeg2Kbps[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                           64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    int version = (h[1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    int layer = (h[1] >> 1) & 3;    // 1: Layer III
    int kbps = (version == 3 ? kMpeg1Kbps : kMpeg2Kbps)[h[2] >> 4];
    if (layer != 1 || kbps == 0) return 0;
    int rate = kRates[(h[2] >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    int padding = (h[2] >> 1) & 1;
    const std::uint64_t samplesPer8 = version == 3 ? 144 : 72;
    return samplesPer8 * static_cast<std::uint64_t>(kbps) * 1000 /
               static_cast<std::uint64_t>(rate) +
           static_cast<std::uint64_t>(padding);
}

// An MP3 starts with frames, after an ID3 tag if there is one: the first frame's header reads,
// the file holds the whole first frame, and the next frame starts where it ends.
std::string soundProblem(const fs::path& p) {
    if (std::string why = presence(p); !why.empty()) return why;
    std::uint64_t size = fs::file_size(p);
    std::ifstream in(p, std::ios::binary);
    unsigned char h[10] = {};
    auto readAt = [&](std::uint64_t at, int n) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(h), n);
        return in.gcount() == n;
    };
    std::uint64_t first = 0;
    if (readAt(0, 10) && h[0] == 'I' && h[1] == 'D' && h[2] == '3') {
        // The tag's size is four 7-bit bytes after its ten-byte header.
        for (int i = 6; i < 10; ++i) first = first << 7 | (h[i] & 0x7F);
        first += 10;
    }
    if (!readAt(first, 4) || !frameHeader(h))
        return first ? "no MP3 frame after its ID3 tag"
                     : "not an MP3 (no ID3 tag or frame sync at the start)";
    std::uint64_t length = frameLength(h);
    if (length == 0 || first + length == size) return "";
    if (first + length > size) return "cut short inside its first MP3 frame";
    if (!readAt(first + length, 4) || !frameHeader(h))
        return "damaged: no MP3 frame where the first one ends";
    return "";
}

std::string particleProblem(const fs::path& root, const fs::path& p) {
    if (std::string why = presence(p); !why.empty()) return why;
    engine::ParticleConfig config;
    try {
        config = engine::loadParticleConfig(p.string());
    } catch (const engine::AssetError& e) {
        return std::string("unreadable particle description (") + e.what() + ")";
    }
    const std::string& texture = config.textureFileName;
    if (!staysInPack(texture)) return "its texture '" + texture + "' leaves the pack";
    if (std::string why = pictureProblem(root / texture, 0, 0); !why.empty())
        return "its texture '" + texture + "': " + why;
    return "";
}

}  // namespace

std::vector<AssetProblem> checkAssetPack(const std::string& rootName) {
    std::vector<AssetProblem> problems;
    fs::path root(rootName);
    fs::path manifestPath = root / kPackManifest;
    if (std::string why = presence(manifestPath); !why.empty()) {
        problems.push_back(
            {kPackManifest, why + " (the pack in " + rootName + " lists its files there)"});
        return problems;
    }
    std::ifstream manifest(manifestPath);
    std::vector<PictureSet> sets;
    Sums sums;
    std::vector<Row> rows = readManifest(manifest, sets, sums, problems);
    if (rows.empty() && problems.empty()) problems.push_back({kPackManifest, "lists no files"});
    // Reading and hashing every picture is most of the check: spread over a few threads, each
    // picture's problems kept in its row's place so they are said in the manifest's order.
    struct Check {
        const Row* row = nullptr;
        std::string name;
        fs::path path;
        int width = 0, height = 0;
        std::string why;
    };
    std::vector<Check> checks;
    for (const Row& r : rows) {
        checks.push_back({&r, r.name, root / r.name, r.width, r.height, ""});
        if (r.kind != "png" && r.kind != "jpg") continue;
        // Every set holds the picture too, at its scale, so a dense screen finds it.
        for (const PictureSet& set : sets)
            checks.push_back({&r, set.folder + "/" + r.name, root / (set.folder + "/" + r.name),
                              r.width * set.scale, r.height * set.scale, ""});
    }
    auto isPicture = [](const Check& c) { return c.row->kind == "png" || c.row->kind == "jpg"; };
    std::atomic<std::size_t> next{0};
    auto checkPictures = [&] {
        for (std::size_t i; (i = next++) < checks.size();)
            if (isPicture(checks[i]))
                checks[i].why = pictureProblem(checks[i].path, checks[i].width, checks[i].height,
                                               &sums, checks[i].name);
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < kCheckThreads; ++i) helpers.emplace_back(checkPictures);
    checkPictures();
    for (std::thread& t : helpers) t.join();
    // The rest on this thread: the particle files' XML reader is not set up for threads.
    for (Check& c : checks) {
        if (isPicture(c)) continue;
        const Row& r = *c.row;
        if (r.kind == "otf")
            c.why = fontProblem(c.path);
        else if (r.kind == "mp3")
            c.why = soundProblem(c.path);
        else
            c.why = particleProblem(root, c.path);
    }
    for (const Check& c : checks)
        if (!c.why.empty()) problems.push_back({c.name, c.why});
    return problems;
}
