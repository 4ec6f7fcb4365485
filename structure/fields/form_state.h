// What one form's decoders learn as the walk goes, for later chunks and for the checks
// that need the whole form. Plain data; the decoders and checks fill and read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/four_cc.h"
#include "structure/byte_source.h"
#include "structure/fields/ds64.h"
#include "structure/field_sink.h"
#include "structure/form_decoder.h"
#include "structure/model.h"

namespace marlith::structure {

// The few values of a WAVE form's `fmt ` that other chunks and checks need.
struct WaveFormat {
    std::uint16_t formatTag = 0; // wFormatTag, or the sub-format's for WAVE_FORMAT_EXTENSIBLE
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerBlock = 0; // Microsoft and IMA ADPCM: frames in each block (0: not given)
    bool tagUnknown = false; // damaged, and of which format is not known (fmt-tag-unknown)
    bool Uncompressed() const; // integer PCM or IEEE float: a block per frame
    bool Companded() const;    // A-law or mu-law: a byte a sample
    // Uncompressed, A-law or mu-law: a frame of fixed bytes, so that data's size counts
    // the frames and fact adds nothing.
    bool FramesFromSize() const;
    // The bytes of a sample as readers decode it: A-law's and mu-law's one, whatever
    // wBitsPerSample says; wBitsPerSample rounded up to whole bytes for the others.
    std::uint32_t SampleBytes() const;
    // The bytes of one block of data: where FramesFromSize, a frame of nChannels x
    // SampleBytes, which readers (ffmpeg, libsndfile, Python's wave) go by whatever
    // nBlockAlign says; nBlockAlign for the other formats. 0: unknown.
    std::uint32_t BlockSize() const;
    // Formats whose data is a whole number of nBlockAlign blocks (PCM, float, A-law,
    // mu-law, the ADPCMs and GSM 6.10); for the others (MP3, AAC, AC-3, FLAC...)
    // nBlockAlign frames nothing in the data chunk.
    bool FramedInBlocks() const;

    // Microsoft and IMA ADPCM, whose blocks each hold wSamplesPerBlock frames: the
    // fewest frames `bytes` of data can hold (the last block one frame) and the most
    // (every block full). nullopt for the other formats.
    struct FrameBounds {
        std::uint64_t least = 0;
        std::uint64_t most = 0;
    };
    std::optional<FrameBounds> BlockFrames(std::uint64_t bytes) const;
    // Microsoft and IMA ADPCM: the frames a block of `bytes` holds, from its bytes alone
    // (a header a channel, then two samples a byte), as decoders read them; 0 for one
    // shorter than its headers. nullopt for the other formats.
    std::optional<std::uint64_t> AdpcmBlockFrames(std::uint64_t bytes) const;
    // The frames `bytes` of data hold, where only the blocks tell: Microsoft and IMA
    // ADPCM, nBlockAlign bytes a block and the last one as far as it goes.
    std::optional<std::uint64_t> FramesOfBlocks(std::uint64_t bytes) const;
};

struct WaveFacts {
    std::optional<WaveFormat> format;
    std::uint64_t formatOffset = 0;
    bool formatSeen = false; // a fmt chunk, even one too short to give a format
    bool factSeen = false;   // a fact chunk, even one too short to give a count
    std::optional<std::uint64_t> dataSize;
    std::uint64_t dataOffset = 0;
    // data's stored size, where the walk did not take it: what the header claims of a
    // data chunk cut short, or a streaming writer's placeholder (0 among them).
    std::optional<std::uint64_t> dataClaimed;
    std::optional<std::uint64_t> dataPlaceholder;
    std::optional<std::uint64_t> factFrames; // from fact, or ds64's sampleCount where fact defers to it
    std::uint64_t factOffset = 0;
    bool factDefers = false; // fact's count is ds64's sampleCount
    std::optional<std::uint64_t> ds64SampleCount; // RF64 and BW64

    struct CuePoint {
        std::uint32_t id = 0;
        std::uint64_t position = 0; // in frames from the start of `data`
        std::uint64_t chunkOffset = 0;
        std::uint64_t playPosition = 0; // dwPosition, for points in `data` whose position is dwSampleOffset
    };
    std::vector<CuePoint> cuePoints;
    std::unordered_map<std::uint32_t, std::size_t> cueIndex; // dwName to the first point of that name
    bool cueSeen = false;

    // labl, note and ltxt records: the cue point each names, and ltxt's length.
    struct Label {
        FourCC id;
        std::uint32_t cueId = 0;
        std::uint64_t sampleLength = 0; // ltxt only
        std::uint64_t chunkOffset = 0;
    };
    std::vector<Label> labels;

    struct Loop {
        std::uint32_t id = 0;
        std::uint64_t start = 0;
        std::uint64_t end = 0; // played, inclusive
        std::uint64_t chunkOffset = 0;
    };
    std::vector<Loop> loops;

    // Chunks allowed once, with the offset where each was first seen.
    std::vector<std::pair<FourCC, std::uint64_t>> seenOnce;

    // The form's first top-level chunks of IDs no check knows: where the form has no fmt
    // or no data, one of them may be it, its ID damaged.
    struct OtherChunk {
        FourCC id;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        bool sizeAsStored = true; // not cut, nor a size the walk found otherwise
    };
    std::vector<OtherChunk> otherChunks;

    const CuePoint* FindCue(std::uint32_t id) const;
    // The frames of `data`: from fmt's block size for uncompressed formats, from
    // `fact` for the others (without one, from the blocks of Microsoft and IMA ADPCM);
    // nullopt when the form does not tell. For a data chunk cut
    // short by the end of the file, the frames its header claims: the positions and
    // counts of the other chunks are checked against the file as written, not as cut.
    std::optional<std::uint64_t> Frames() const;
    // The frames of a format that fact counts: fact's count, or where there is none or
    // the blocks of data hold more frames than that even with the last one near empty
    // (libsndfile's stereo IMA ADPCM counts half), the frames they hold, as readers
    // decode them.
    std::optional<std::uint64_t> CountedFrames() const;
};

// A pdta table of a SoundFont: its records and how far its indices into the next
// table reach.
struct SoundFontTable {
    bool present = false;
    std::uint64_t chunkOffset = 0;
    std::uint64_t records = 0;  // whole records, the terminal one included
    std::uint64_t maxIndex = 0; // highest index into the table it points to
    std::uint64_t maxSecondIndex = 0; // bags: highest modulator index
};

// How the chunks of a container fill its body: whole, or not where the walk found them
// cut short or skipped bytes between them; and the first chunk of an ID its checks do
// not know, a known ID perhaps damaged.
struct ChunksFilling {
    std::uint64_t filled = 0; // by its chunks, with their pad bytes
    bool cut = false;         // a chunk in the container cut short
    std::optional<std::pair<FourCC, std::uint64_t>> stranger; // ID and offset

    // Counts `chunk`, a child of the container; `known`: its ID is one the checks know.
    void Add(const Chunk& chunk, bool known);
    // True when the chunks counted fill `container`'s body after its type, and neither
    // it nor any of them was cut short.
    bool Fill(const Chunk& container) const;
};

struct SoundFontFacts {
    std::optional<std::pair<std::uint16_t, std::uint16_t>> version; // ifil
    std::uint64_t versionOffset = 0;
    std::optional<std::pair<FourCC, std::uint64_t>> versionLookalike; // in INFO, one byte off ifil: ID and offset
    std::optional<std::uint64_t> sampleBytes; // smpl's size
    std::optional<std::pair<FourCC, std::uint64_t>> sampleLookalike; // in sdta, one byte off smpl: ID and offset
    std::optional<std::uint64_t> sm24Offset;
    std::optional<std::uint64_t> compressedSampleOffset; // first shdr with sampleType bit 0x10
    SoundFontTable phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    bool sampleListSeen = false; // LIST 'sdta' in the form
    std::optional<Chunk> presetList; // the form's LIST 'pdta', as it was entered
    // The chunks of the form and of its pdta: where they do not fill them whole, a
    // list or table lost among them is lost to damage there, not left out by a writer.
    ChunksFilling formChunks, presetChunks;
};

struct DlsFacts {
    std::optional<std::uint32_t> declaredInstruments; // colh
    std::uint64_t colhOffset = 0;
    std::uint64_t instruments = 0;

    // The instrument being walked: insh's region count and the regions seen.
    std::optional<std::uint32_t> declaredRegions;
    std::uint64_t inshOffset = 0;
    std::uint64_t regions = 0;
    std::uint64_t regionsInCollection = 0;

    std::optional<std::uint64_t> poolTableOffset;
    std::vector<std::uint32_t> poolOffsets; // ptbl's cues
    std::optional<std::uint64_t> wavePoolOffset;
    std::uint64_t wavePoolDataStart = 0; // after the list's type
    std::vector<std::uint64_t> waveOffsets; // of each wave, from wavePoolDataStart

    struct WaveLink {
        std::uint32_t tableIndex = 0;
        std::uint64_t chunkOffset = 0;
    };
    std::vector<WaveLink> waveLinks;

    // The wave of the pool being walked: its offset, its chunks, and whether fmt and
    // data are among them.
    std::optional<std::uint64_t> waveAt;
    ChunksFilling waveChunks;
    bool waveFormatSeen = false;
    bool waveDataSeen = false;

    // The instrument being walked and its region: their offsets, their chunks, and
    // whether insh, and rgnh and wlnk, are among them.
    std::optional<std::uint64_t> instrumentAt;
    ChunksFilling instrumentChunks;
    bool instrumentHeaderSeen = false;
    std::optional<std::uint64_t> regionAt;
    ChunksFilling regionChunks;
    bool regionHeaderSeen = false;
    bool waveLinkSeen = false;

    // What a collection holds at its top level, for the chunks it must hold.
    bool headerSeen = false;         // colh
    bool poolTableSeen = false;      // ptbl
    bool instrumentListSeen = false; // LIST 'lins'
    ChunksFilling formChunks;
};

struct FormState {
    FourCC formType;
    const Ds64* ds64 = nullptr; // RF64 and BW64: the walk's, parsed before the chunks
    std::optional<std::uint16_t> codePage; // CSET's, for the texts that follow it
    WaveFacts wave;
    SoundFontFacts soundFont;
    DlsFacts dls;
};

// What a decoder is given: the bytes, the form's state, where findings go, what the
// walk sees ahead, and the type of the list the chunk stands in.
struct DecodeContext {
    ByteSource& source;
    FormState& form;
    const FindingSink& findings;
    const FindingCounted& counted;
    const SampleRateAhead& sampleRateAhead;
    FourCC parentType;
    // False when no one reads the fields: a decoder may then skip those that no check
    // of its needs.
    bool fieldsWanted = true;

    void Report(const Chunk& chunk, Severity severity, std::string code, std::string message) const {
        ReportAt(chunk.offset, severity, std::move(code), std::move(message));
    }
    void ReportAt(std::uint64_t offset, Severity severity, std::string code, std::string message) const {
        findings(Finding{offset, severity, std::move(code), std::move(message)});
    }
    // For findings a chunk can make by the thousand: those past the limit are only
    // counted, so neither they nor their messages are made.
    template <typename MakeMessage>
    void ReportMade(const Chunk& chunk, Severity severity, const char* code, MakeMessage makeMessage) const {
        if (!counted(code, severity)) ReportAt(chunk.offset, severity, code, makeMessage());
    }
};

// Decodes `chunk`'s body into `fields`, in the order the format gives them.
using ChunkDecoder = void (*)(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);

} // namespace marlith::structure
