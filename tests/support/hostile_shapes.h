// Files shaped to cost the structure view output, time, memory or reads out of
// proportion to their size. Each takes how many times its costly part repeats, so that
// bench/hostile can make them a megabyte large and the fuzzer's seeds a few kilobytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "support/riff_builder.h"

namespace marlith::test::hostile {

// LISTs nested in one another, `depth` deep: the tree indented by depth on every line.
inline Bytes NestedLists(std::int64_t depth) {
    Bytes file = Text("RIFF") + Le32(4 + 12 * depth) + Text("WAVE");
    for (std::int64_t i = 0; i < depth; ++i) {
        file = std::move(file) + Text("LIST") + Le32(4 + 12 * (depth - 1 - i)) + Text("nest");
    }
    return file;
}

// An RF64 form whose nested LISTs all say 0xFFFFFFFF: each takes the rest of its parent.
inline Bytes Rf64NestedPlaceholders(std::int64_t depth) {
    Bytes ds64 = Le64(0) + Le64(0) + Le64(0) + Le32(0);
    Bytes file = Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("ds64", ds64);
    for (std::int64_t i = 0; i < depth; ++i) {
        file = std::move(file) + Text("LIST") + Le32(0xFFFFFFFF) + Text("nest");
    }
    return file;
}

// fmt chunks of WAVE_FORMAT_EXTENSIBLE, `count` of them: a chunk-repeated error for each
// but the first.
inline Bytes RepeatedFormats(int count) {
    Bytes format = Le16(0xFFFE) + Le16(2) + Le32(48000) + Le32(192000) + Le16(4) + Le16(16) + Le16(22) +
                   Le16(16) + Le32(3) + Le16(1) +
                   Bytes{0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    Bytes chunks;
    for (int i = 0; i < count; ++i) chunks = std::move(chunks) + Chunk("fmt ", format);
    return Riff("WAVE", {chunks, Chunk("data", Zeros(400))});
}

inline Bytes Name(std::string_view text, std::size_t size) { return Text(text) + Zeros(size - text.size()); }

// A SoundFont whose pbag of `records` records has descending generator and modulator
// indices: an sf-index-descending error for nearly every record.
inline Bytes DescendingBags(std::int64_t records) {
    Bytes bags;
    for (std::int64_t i = 0; i < records; ++i) {
        int index = static_cast<int>(0xFFFF - i % 0x10000);
        bags = std::move(bags) + Le16(index) + Le16(index);
    }
    Bytes phdr = Name("Piano", 20) + Le16(0) + Le16(0) + Le16(0) + Zeros(12) + Name("EOP", 20) + Le16(0) +
                 Le16(0) + Le16(static_cast<int>(records - 1)) + Zeros(12);
    Bytes inst = Name("Piano I", 20) + Le16(0) + Name("EOI", 20) + Le16(1);
    Bytes shdr = Name("Piano C4", 20) + Le32(0) + Le32(80) + Le32(10) + Le32(70) + Le32(22050) + Le16(60) +
                 Le16(0) + Le16(1) + Name("EOS", 20) + Zeros(26);
    return Riff("sfbk", {List("INFO", {Chunk("ifil", Le16(2) + Le16(1))}),
                         List("sdta", {Chunk("smpl", Zeros(200))}),
                         List("pdta", {Chunk("phdr", phdr), Chunk("pbag", bags), Chunk("pmod", Zeros(10)),
                                       Chunk("pgen", Zeros(8)), Chunk("inst", inst),
                                       Chunk("ibag", Le16(0) + Le16(0) + Le16(1) + Le16(0)),
                                       Chunk("imod", Zeros(10)), Chunk("igen", Zeros(8)),
                                       Chunk("shdr", shdr)})});
}

// A DLS collection whose ptbl of `cues` cues points nowhere in its one-wave pool: a
// dls-pool-offset-not-wave error for each cue.
inline Bytes PoolTableNowhere(std::int64_t cues) {
    Bytes table = Le32(8) + Le32(cues);
    for (std::int64_t i = 0; i < cues; ++i) table = std::move(table) + Le32(1 + 2 * i);
    Bytes wave = List("wave", {Chunk("fmt ", PcmFormat(1, 8000, 16)), Chunk("data", Zeros(20))});
    return Riff("DLS ", {Chunk("colh", Le32(0)), List("lins", {}), Chunk("ptbl", table), List("wvpl", {wave})});
}

// `count` zero IDs, each followed 4 bytes on by a plausible header: a resync every 12 bytes.
inline Bytes ZeroIds(int count) {
    Bytes chunks;
    for (int i = 0; i < count; ++i) chunks = std::move(chunks) + Zeros(4) + Text("junk") + Le32(0);
    return Riff("WAVE", {chunks});
}

// A ds64 table of `unused` entries no chunk looks up, then the one `users` chunks of
// size 0xFFFFFFFF look up: a look-up against every entry for each of them.
inline Bytes Ds64UnusedEntries(std::int64_t unused, std::int64_t users) {
    Bytes table;
    for (std::int64_t i = 0; i < unused; ++i) table = std::move(table) + Text("unus") + Le64(1);
    table = std::move(table) + Text("junk") + Le64(0);
    Bytes chunks;
    for (std::int64_t i = 0; i < users; ++i) {
        chunks = std::move(chunks) + Text("junk") + Le32(0xFFFFFFFF);
    }
    Bytes ds64 = Le64(0) + Le64(0) + Le64(0) + Le32(unused + 1) + table;
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + Chunk("ds64", ds64) + chunks;
}

// Text with U+009B (CSI, an escape sequence to a terminal reading 8-bit controls), U+007F,
// U+0085, and U+2028, U+2029 (line breaks to JavaScript before ES2019).
inline Bytes ControlTexts(std::size_t commentBytes) {
    using namespace std::literals;
    Bytes text = Text("CSI \xC2\x9B" "2J DEL \x7F NEL \xC2\x85 LS \xE2\x80\xA8 PS \xE2\x80\xA9 end\0"sv);
    Bytes comment = Bytes(commentBytes, 'x') + Zeros(1);
    return Riff("WAVE", {Chunk("fmt ", PcmFormat(1, 8000, 16)),
                         List("INFO", {Chunk("INAM", text), Chunk("ICMT", comment)}), Chunk("data", Zeros(2))});
}

} // namespace marlith::test::hostile
