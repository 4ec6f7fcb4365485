// Small hostile files against the structure view, each made to cost output,
// time, memory or reads out of proportion to its size, for bench/hostile to measure.
//   make_hostile_files DIRECTORY   writes them and prints their paths
//   make_hostile_files --reads FILE   walks FILE and prints the reads it cost:
//       "READS BYTES_FETCHED LENGTH"
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "structure/byte_source.h"
#include "structure/walk.h"
#include "support/hostile_shapes.h"

namespace {

using marlith::test::Bytes;
namespace hostile = marlith::test::hostile;

void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

class Ignore : public marlith::structure::Visitor {
public:
    void Enter(const marlith::structure::Chunk&) override {}
    void Leaf(const marlith::structure::Chunk&) override {}
    void Leave(const marlith::structure::Chunk&) override {}
    void Report(const marlith::structure::Finding&) override {}
};

int PrintReads(const char* path) {
    std::string whyNot;
    std::optional<marlith::structure::ByteSource> source = marlith::structure::ByteSource::OpenFile(path, whyNot);
    if (!source) {
        std::fprintf(stderr, "make_hostile_files: %s: %s\n", path, whyNot.c_str());
        return 1;
    }
    Ignore ignore;
    marlith::structure::WalkStructure(*source, ignore);
    std::printf("%llu %llu %llu\n", static_cast<unsigned long long>(source->ReadCalls()),
                static_cast<unsigned long long>(source->BytesFetched()),
                static_cast<unsigned long long>(source->Length()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--reads") return PrintReads(argv[2]);
    if (argc != 2) {
        std::fputs("usage: make_hostile_files DIRECTORY | make_hostile_files --reads FILE\n", stderr);
        return 2;
    }
    std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    // About 1 MB each (the nested RF64 0.7 MB; the control texts 1 KB, their name not
    // valid UTF-8).
    const std::pair<std::string, Bytes> files[] = {
        {"nested-lists.wav", hostile::NestedLists(100'000)},
        {"repeated-fmt.wav", hostile::RepeatedFormats(20'000)},
        {"descending-pbag.sf2", hostile::DescendingBags(250'000)},
        {"ptbl-nowhere.dls", hostile::PoolTableNowhere(260'000)},
        {"zero-ids.wav", hostile::ZeroIds(83'000)},
        {"rf64-nested-ffffffff.wav", hostile::Rf64NestedPlaceholders(58'000)},
        {"ds64-unused-entries.wav", hostile::Ds64UnusedEntries(40'000, 60'000)},
        {"control-texts-\xFF.wav", hostile::ControlTexts(960)},
    };
    for (const auto& [name, bytes] : files) {
        std::filesystem::path path = directory / name;
        Write(path, bytes);
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
