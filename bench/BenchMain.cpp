// One main for every benchmark in this folder; with a child flag it runs that instead.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "ChildModes.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == bench::kLaunchOnceFlag)
        return bench::runLaunchOnce();
    if (argc >= 3 && std::string_view(argv[1]) == bench::kMemorySessionFlag)
        return bench::runMemorySession(std::atof(argv[2]));
    if (argc >= 3 && std::string_view(argv[1]) == bench::kDesktopMemoryFlag)
        return bench::runDesktopMemorySession(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
