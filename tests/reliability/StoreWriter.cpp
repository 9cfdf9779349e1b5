// Helper for the kill test: `store_writer PATH START` opens the file store and writes the coin
// balance and the day number with values START, START+1, ... until killed, reporting each value
// on standard output after the set returned ("ready" once the store is open).
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/services/SettingsStore.h"

namespace {

// One write(2) per line: a pipe delivers lines this short whole, even when killed.
void report(const std::string& line) {
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) _exit(3);  // the test went away
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_writer PATH START\n");
        return 2;
    }
    std::int32_t value = 0;
    std::string_view start = argv[2];
    if (std::from_chars(start.data(), start.data() + start.size(), value).ec != std::errc{}) {
        std::fprintf(stderr, "store_writer: bad START %s\n", argv[2]);
        return 2;
    }
    engine::FileSettingsStore store(argv[1]);
    report("ready");
    for (;; ++value) {
        store.setInt("valuecoin", value);
        report("valuecoin " + std::to_string(value));
        store.setInt("M1_DayNumber", value);
        report("M1_DayNumber " + std::to_string(value));
    }
}
