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
#include <vector>

#include "structure/byte_source.h"
#include "structure/walk.h"

namespace {

using Bytes = std::string;

Bytes Le16(std::uint64_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

Bytes Le32(std::uint64_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

Bytes Zeros(std::size_t count) { return Bytes(count, '\0'); }

// A well-formed chunk: the body's size, and a pad byte after an odd body.
Bytes Chunk(std::string_view id, const Bytes& body) {
    Bytes chunk = Bytes(id) + Le32(body.size()) + body;
    if (body.size() % 2 == 1) chunk += '\0';
    return chunk;
}

Bytes List(std::string_view type, const Bytes& children) { return Chunk("LIST", Bytes(type) + children); }

Bytes Riff(std::string_view form, const Bytes& children) { return Chunk("RIFF", Bytes(form) + children); }

Bytes PcmFormat() { return Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16); }

// 100,000 LISTs nested in one another (1.2 MB): the tree indented 200,000 spaces deep.
Bytes NestedLists() {
    constexpr std::uint64_t Depth = 100'000;
    Bytes file = "RIFF" + Le32(4 + 12 * Depth) + "WAVE";
    for (std::uint64_t i = 0; i < Depth; ++i) file += "LIST" + Le32(4 + 12 * (Depth - 1 - i)) + "nest";
    return file;
}

// 20,000 fmt chunks of WAVE_FORMAT_EXTENSIBLE (1 MB): a chunk-repeated error for each
// but the first.
Bytes RepeatedFormats() {
    Bytes format = Le16(0xFFFE) + Le16(2) + Le32(48000) + Le32(192000) + Le16(4) + Le16(16) + Le16(22) + Le16(16) +
                   Le32(3) + Le16(1) + Bytes("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    Bytes chunks;
    for (int i = 0; i < 20'000; ++i) chunks += Chunk("fmt ", format);
    return Riff("WAVE", chunks + Chunk("data", Zeros(400)));
}

// A SoundFont whose pbag of 250,000 records (1 MB) has descending generator and
// modulator indices: an sf-index-descending error for nearly every record.
Bytes DescendingBags() {
    constexpr std::uint64_t Records = 250'000;
    Bytes bags;
    for (std::uint64_t i = 0; i < Records; ++i) bags += Le16(0xFFFF - i % 0x10000) + Le16(0xFFFF - i % 0x10000);
    auto name = [](std::string_view text, std::size_t size) { return Bytes(text) + Zeros(size - text.size()); };
    Bytes phdr = name("Piano", 20) + Le16(0) + Le16(0) + Le16(0) + Zeros(12) + name("EOP", 20) + Le16(0) + Le16(0) +
                 Le16(Records - 1) + Zeros(12);
    Bytes inst = name("Piano I", 20) + Le16(0) + name("EOI", 20) + Le16(1);
    Bytes shdr = name("Piano C4", 20) + Le32(0) + Le32(80) + Le32(10) + Le32(70) + Le32(22050) + Le16(60) + Le16(0) +
                 Le16(1) + name("EOS", 20) + Zeros(26);
    return Riff("sfbk", List("INFO", Chunk("ifil", Le16(2) + Le16(1))) + List("sdta", Chunk("smpl", Zeros(200))) +
                            List("pdta", Chunk("phdr", phdr) + Chunk("pbag", bags) + Chunk("pmod", Zeros(10)) +
                                             Chunk("pgen", Zeros(8)) + Chunk("inst", inst) +
                                             Chunk("ibag", Le16(0) + Le16(0) + Le16(1) + Le16(0)) +
                                             Chunk("imod", Zeros(10)) + Chunk("igen", Zeros(8)) + Chunk("shdr", shdr)));
}

// A DLS collection whose ptbl of 260,000 cues (1 MB) points nowhere in its one-wave pool:
// a dls-pool-offset-not-wave error for each cue.
Bytes PoolTableNowhere() {
    constexpr std::uint64_t Cues = 260'000;
    Bytes table = Le32(8) + Le32(Cues);
    for (std::uint64_t i = 0; i < Cues; ++i) table += Le32(1 + 2 * i);
    Bytes wave = List("wave", Chunk("fmt ", PcmFormat()) + Chunk("data", Zeros(20)));
    return Riff("DLS ", Chunk("colh", Le32(0)) + List("lins", "") + Chunk("ptbl", table) + List("wvpl", wave));
}

// 83,000 zero IDs, each followed 4 bytes on by a plausible header (1 MB): a resync for
// every 12 bytes.
Bytes ZeroIds() {
    Bytes chunks;
    for (int i = 0; i < 83'000; ++i) chunks += Zeros(4) + "junk" + Le32(0);
    return Riff("WAVE", chunks);
}

// A text with U+009B (CSI, an escape sequence to a terminal reading 8-bit controls),
// U+007F, U+0085 and U+2028, U+2029 (line breaks to JavaScript before ES2019), in a file
// whose name is not valid UTF-8 (1 KB).
Bytes ControlTexts() {
    Bytes text = "CSI \xC2\x9B" "2J DEL \x7F NEL \xC2\x85 LS \xE2\x80\xA8 PS \xE2\x80\xA9 end";
    Bytes padding = Bytes(1000 - text.size(), 'x');
    return Riff("WAVE", Chunk("fmt ", PcmFormat()) + List("INFO", Chunk("INAM", text + '\0') +
                                                                      Chunk("ICMT", padding + '\0')) +
                            Chunk("data", Zeros(2)));
}

void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
    const std::pair<std::string, Bytes (*)()> files[] = {
        {"nested-lists.wav", NestedLists},
        {"repeated-fmt.wav", RepeatedFormats},
        {"descending-pbag.sf2", DescendingBags},
        {"ptbl-nowhere.dls", PoolTableNowhere},
        {"zero-ids.wav", ZeroIds},
        {"control-texts-\xFF.wav", ControlTexts},
    };
    for (const auto& [name, make] : files) {
        std::filesystem::path path = directory / name;
        Write(path, make());
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
