// Small, well-formed WAVE, SoundFont and DLS forms and their parts, for tests that
// change one thing and expect one finding.
#pragma once

#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include "structure/field_walk.h"
#include "support/riff_builder.h"

namespace marlith::test {

// The default `Parts` with `change` made to them, so that a case spells out only
// what it changes: With<DlsParts>([](auto& p) { p.colh = ...; }).Build().
template <typename Parts>
Parts With(void (*change)(Parts&)) {
    Parts parts;
    change(parts);
    return parts;
}

// `file` with its first list of type `type` under the ID `id`.
inline Bytes ListRenamed(Bytes file, std::string_view type, std::string_view id) {
    for (std::size_t at = 0; at + 12 <= file.size(); ++at) {
        bool list = std::string_view(reinterpret_cast<const char*>(file.data() + at), 4) == "LIST";
        if (list && std::string_view(reinterpret_cast<const char*>(file.data() + at + 8), 4) == type) {
            std::copy(id.begin(), id.end(), file.begin() + at);
            return file;
        }
    }
    ADD_FAILURE() << "no list '" << type << "'";
    return file;
}

// "fmt " bodies whose fields are spelled out, consistent or not.
inline Bytes FormatBody(int tag, int channels, std::int64_t rate, std::int64_t byteRate, int blockAlign, int bits) {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(byteRate) + Le16(blockAlign) + Le16(bits);
}

// WAVE_FORMAT_EXTENSIBLE with integer PCM (or IEEE float) samples.
inline Bytes ExtensibleBody(int channels, std::int64_t rate, int bits, std::int64_t mask, int extraSize = 22,
                            int subFormatTag = 1, int validBits = 0) {
    int blockAlign = channels * bits / 8;
    return FormatBody(0xFFFE, channels, rate, rate * blockAlign, blockAlign, bits) + Le16(extraSize) +
           Le16(validBits != 0 ? validBits : bits) +
           Le32(mask) + Le16(subFormatTag) + Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
}

// Mono 16-bit PCM at 8000 Hz with 100 frames, `before` between fmt and data and
// `after` behind data. fmt at 12, data at 36 + the size of `before`.
inline Bytes Wave(const std::vector<Bytes>& before = {}, const std::vector<Bytes>& after = {}) {
    std::vector<Bytes> chunks = {Chunk("fmt ", PcmFormat(1, 8000, 16))};
    chunks.insert(chunks.end(), before.begin(), before.end());
    chunks.push_back(Chunk("data", Zeros(200)));
    chunks.insert(chunks.end(), after.begin(), after.end());
    return Riff("WAVE", chunks);
}

// A cue chunk of points in `data` at the given frames, named 1, 2...
inline Bytes CueChunk(const std::vector<std::int64_t>& frames) {
    Bytes body = Le32(static_cast<std::int64_t>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Bytes point = Le32(static_cast<std::int64_t>(i) + 1) + Le32(frames[i]) + Text("data") + Le32(0) + Le32(0) +
                      Le32(frames[i]);
        body.insert(body.end(), point.begin(), point.end());
    }
    return Chunk("cue ", body);
}

// smpl with its fixed fields and loops of (start, end); cSampleLoops as `declared`
// when that is given.
inline Bytes SamplerChunk(const std::vector<std::pair<std::int64_t, std::int64_t>>& loops, std::int64_t declared = -1) {
    Bytes body = Le32(0x47) + Le32(0x10) + Le32(125000) + Le32(60) + Le32(0x80000000) + Le32(25) + Le32(0x01020304) +
                 Le32(declared >= 0 ? declared : static_cast<std::int64_t>(loops.size())) + Le32(0);
    int id = 0;
    for (auto [start, end] : loops) body = body + Le32(id++) + Le32(0) + Le32(start) + Le32(end) + Le32(0) + Le32(0);
    return Chunk("smpl", body);
}

// bext of `version` with its texts, dates and loudness filled in.
inline Bytes BroadcastBody(int version, const Bytes& umid, std::int64_t timeReference, std::string_view history) {
    return Padded("Desc", 256) + Padded("Orig", 32) + Padded("Ref", 32) + Text("2026-01-02") + Text("10:20:30") +
           Le32(timeReference) + Le32(timeReference >> 32) + Le16(version) + umid + Le16(-2300) + Le16(500) +
           Le16(-100) + Le16(-1800) + Le16(-2000) + Zeros(180) + Text(history);
}

// The associated data list that holds labels and texts for cue points.
inline Bytes Adtl(const std::vector<Bytes>& children) { return List("adtl", children); }

inline Bytes LabelText(std::int64_t cueId, std::int64_t length, std::string_view text) {
    return Chunk("ltxt", Le32(cueId) + Le32(length) + Text("rgn ") + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Text(text) +
                             Zeros(1));
}

// --- SoundFont ------------------------------------------------------------------

inline Bytes PresetRecord(std::string_view name, int preset, int bank, int bag) {
    return Padded(name, 20) + Le16(preset) + Le16(bank) + Le16(bag) + Zeros(12);
}
inline Bytes InstrumentRecord(std::string_view name, int bag) { return Padded(name, 20) + Le16(bag); }
inline Bytes BagRecord(int generator, int modulator) { return Le16(generator) + Le16(modulator); }
inline Bytes SampleRecord(std::string_view name, std::int64_t start, std::int64_t end, std::int64_t startLoop,
                          std::int64_t endLoop, int type = 1) {
    return Padded(name, 20) + Le32(start) + Le32(end) + Le32(startLoop) + Le32(endLoop) + Le32(22050) +
           Bytes{60, 0} + Le16(0) + Le16(type);
}

// The parts of a small bank: one preset, one instrument, one sample in 100 points.
struct SoundFontParts {
    Bytes ifil = Chunk("ifil", Le16(2) + Le16(1));
    std::vector<Bytes> sdta = {Chunk("smpl", Zeros(200))};
    Bytes phdr = Chunk("phdr", PresetRecord("Piano", 0, 0, 0) + PresetRecord("EOP", 0, 0, 1));
    Bytes pbag = Chunk("pbag", BagRecord(0, 0) + BagRecord(1, 0));
    Bytes pmod = Chunk("pmod", Zeros(10));
    Bytes pgen = Chunk("pgen", Le16(41) + Le16(0) + Zeros(4));
    Bytes inst = Chunk("inst", InstrumentRecord("Piano I", 0) + InstrumentRecord("EOI", 1));
    Bytes ibag = Chunk("ibag", BagRecord(0, 0) + BagRecord(1, 0));
    Bytes imod = Chunk("imod", Zeros(10));
    Bytes igen = Chunk("igen", Le16(53) + Le16(0) + Zeros(4));
    Bytes shdr = Chunk("shdr", SampleRecord("Piano C4", 0, 80, 10, 70) + SampleRecord("EOS", 0, 0, 0, 0, 0));

    Bytes Build() const {
        return Riff("sfbk", {List("INFO", {ifil, Chunk("isng", Text("EMU8000") + Zeros(1)),
                                           Chunk("INAM", Text("Test bank") + Zeros(1))}),
                             List("sdta", sdta),
                             List("pdta", {phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr})});
    }
};

// --- DLS ------------------------------------------------------------------------

// One instrument of one region linked to the one wave of the pool.
struct DlsParts {
    Bytes colh = Chunk("colh", Le32(1));
    Bytes insh = Chunk("insh", Le32(1) + Le32(0x80000000) + Le32(0));
    Bytes wlnk = Chunk("wlnk", Le16(0) + Le16(0) + Le32(1) + Le32(0));
    Bytes ptbl = Chunk("ptbl", Le32(8) + Le32(1) + Le32(0));

    Bytes Build() const {
        Bytes region = List("rgn ", {Chunk("rgnh", Le16(0) + Le16(127) + Le16(0) + Le16(127) + Le16(0) + Le16(0)), wlnk});
        return Riff("DLS ", {colh, Chunk("vers", Le32(0x00010002) + Le32(0x00030004)),
                             List("lins", {List("ins ", {insh, List("lrgn", {region})})}), ptbl,
                             List("wvpl", {List("wave", {Chunk("fmt ", PcmFormat(1, 22050, 16)), Chunk("data", Zeros(20))})})});
    }
};

} // namespace marlith::test
