// asset_painter: paints every picture of the manifest into a folder, once per picture set (the
// root at one pixel per unit, each set row's folder at its scale, from the same painters), in
// parallel, and fails naming each asset that could not be painted. Usage:
//   asset_painter --manifest FILE --font FILE --out DIR [--jobs N] [NAME...]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Manifest.h"
#include "assets/gen/Painters.h"

namespace {

// Turns the command line and the manifest into a list of jobs, one for each selected picture in
// each set, and paints them on several threads. The font is set and the output folders are created
// before the threads start. Workers take jobs through a shared atomic index and collect failures
// under a mutex, so one bad picture does not stop the rest. After the join the font is released,
// the failures are printed and the exit code is 1 if there were any.
constexpr int kJpegQuality = 90;

struct Options {
    std::string manifest, font, out;
    // Zero, also when given explicitly, lets main choose the number of threads.
    unsigned jobs = 0;
    // Asset names to paint; when empty, the picture rows are not filtered by name.
    std::vector<std::string> only;
};

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not parsed again as an argument. It is
        // taken as it is, even if it starts with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--manifest")
            o.manifest = value();
        else if (a == "--font")
            o.font = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--jobs")
            o.jobs = static_cast<unsigned>(std::stoul(value()));
        else if (!a.empty() && a[0] == '-')
            throw std::runtime_error("unknown option " + a);
        else
            o.only.push_back(a);
    }
    if (o.manifest.empty() || o.font.empty() || o.out.empty())
        throw std::runtime_error("usage: asset_painter --manifest FILE --font FILE --out DIR");
    return o;
}

// Points into the manifest, which must outlive the jobs and keep its rows and sets unchanged.
struct Job {
    const gen::ManifestRow* row;
    const gen::PictureSet* set;
    // Scale counts twice because both sides grow: 1136 x 640 at scale 2 is 727040 * 4 = 2908160.
    long pixels() const {
        return static_cast<long>(row->width) * row->height * set->scale * set->scale;
    }
};

// Runs on several threads at once, each call with its own canvas. The errors thrown here do not
// name the asset; the worker's catch adds its name and manifest line.
void paintOne(const gen::ManifestRow& row, const gen::PictureSet& set, const std::string& outDir) {
    const gen::Painter* p = gen::findPainter(row.maker);
    if (!p) throw std::runtime_error("no painter named '" + row.maker + "'");
    gen::Canvas canvas(row.width, row.height, set.scale);
    p->paint(canvas, row.variant());
    const std::string path = outDir + "/" + set.name(row.name);
    if (row.kind == gen::AssetKind::Jpg)
        canvas.writeJpg(path, kJpegQuality);
    else
        canvas.writePng(path);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options opt = parseArgs(argc, argv);
        try {
            gen::setFontFile(opt.font);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("the pictures with words (BT_Play_1_1-ipad.png "
                                                 "and others) and fonts/LobsterTwo-Bold.otf: ") +
                                     e.what());
        }
        gen::Manifest manifest = gen::readManifest(opt.manifest);
        std::vector<Job> work;
        // Both loops bind by reference because the jobs keep these addresses; a copy would be gone
        // after its iteration.
        for (const auto& set : manifest.sets) {
            std::filesystem::create_directories(opt.out + "/" + set.folder);
            for (const auto& r : manifest.rows)
                if (r.isPicture() &&
                    (opt.only.empty() ||
                     std::find(opt.only.begin(), opt.only.end(), r.name) != opt.only.end()))
                    work.push_back({&r, &set});
        }
        // Big pictures first so the threads finish together.
        std::sort(work.begin(), work.end(),
                  [](const Job& a, const Job& b) { return a.pixels() > b.pixels(); });

        std::atomic<size_t> next{0};
        std::mutex errorsMutex;
        std::vector<std::string> errors;
        // hardware_concurrency may return 0 when the number is unknown, and without the lower
        // bound no worker would start.
        unsigned jobs = opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < jobs; ++t)
            threads.emplace_back([&] {
                // The atomic increment hands each index to one worker only, and a worker ends at
                // its first index past the list.
                for (size_t i; (i = next++) < work.size();) {
                    try {
                        paintOne(*work[i].row, *work[i].set, opt.out);
                    } catch (const std::exception& e) {
                        // Catching inside the loop lets the worker go on to its next job; an
                        // exception leaving the thread function would terminate the program.
                        std::lock_guard lock(errorsMutex);
                        errors.push_back("asset '" + work[i].set->name(work[i].row->name) + "' (" +
                                         opt.manifest + ":" + std::to_string(work[i].row->line) +
                                         "): " + e.what());
                    }
                }
            });
        // The workers use this function's locals by reference, so they must finish before the font
        // is released and the errors are read without the lock.
        for (auto& t : threads) t.join();
        gen::releaseFont();
        for (const auto& e : errors) std::fprintf(stderr, "asset_painter: %s\n", e.c_str());
        if (!errors.empty()) return 1;
        std::printf("asset_painter: %zu pictures painted into %s\n", work.size(), opt.out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset_painter: %s\n", e.what());
        return 1;
    }
}
