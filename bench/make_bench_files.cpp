// Writes the benchmark files into a directory and prints their paths, for measuring
// the command line with other tools (valgrind, time).
//   make_bench_files DIRECTORY
#include <cstdio>

#include "bench/bench_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_bench_files DIRECTORY\n", stderr);
        return 2;
    }
    std::filesystem::path directory = argv[1];
    for (const auto& path : {marlith::bench::TinyChunksFile(directory, 100'000),
                             marlith::bench::TinyChunksFile(directory, 1'000'000),
                             marlith::bench::InfoCommentsFile(directory, 100'000),
                             marlith::bench::SampleHeadersFile(directory, 50'000),
                             marlith::bench::SparseWaveFile(directory, 1LL << 30)}) {
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
