/*
 * Borrows a good file's header for a file whose own header is lost. ReadLikeTemplate walks GOOD
 * and collects, in order, its fmt and alignment chunks before the first data, recording the first
 * usable fmt and where GOOD's audio starts. PlanFromTemplate decides where IN's audio begins and
 * trims it to whole blocks. It then plans a fresh RIFF WAVE header, made of GOOD's chunks and a
 * data header, before a copy of that audio. The skipped head and any partial block go to OUT.rest.
 */
#include "repair/like_template.h"

#include <algorithm>

#include "core/layouts/riff.h"
#include "repair/chunk_bytes.h"
#include "repair/chunk_tree.h"
#include "structure/text.h"

namespace marlith::repair {

namespace {

using layouts::riff::ChunkHeaderSize;
using structure::ByteCount;
using structure::GroupedNumber;

bool HoldsNoTakeValues(FourCC id) {
    return id == FourCC("fmt ") || id == FourCC("JUNK") || id == FourCC("junk") || id == FourCC("PAD ");
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

std::optional<LikeTemplate> ReadLikeTemplate(structure::ByteSource& good, std::string& whyNot) {
    WalkedFile file = WalkTree(good);
    if (!file.form || file.form->chunk.type != FourCC("WAVE")) {
        whyNot = "it is no WAVE file";
        return std::nullopt;
    }
    LikeTemplate like;
    bool hasFormat = false;
    for (const ChunkNode& node : file.form->children) {
        const structure::Chunk& chunk = node.chunk;
        if (!node.container && chunk.id == FourCC("data")) {
            // A data chunk before any usable fmt ends the search and GOOD is refused, since the
            // header must give the format ahead of the audio.
            if (!hasFormat) break;
            like.audioOffset = chunk.offset + ChunkHeaderSize;
            return like;
        }
        if (node.container || !HoldsNoTakeValues(chunk.id)) continue;
        // Each chunk is taken whole with its pad byte: a 7-byte JUNK body takes 8 + 7 + 1 = 16
        // bytes.
        std::vector<std::uint8_t> bytes = good.Bytes(chunk.offset, ChunkHeaderSize + chunk.size + chunk.size % 2);
        // Only the first fmt that reads as a FrameFormat goes into the header; unreadable ones and
        // any later fmt are left out, so the header holds at most one fmt.
        if (chunk.id == FourCC("fmt ") && !hasFormat) {
            std::optional<FrameFormat> format = ReadFrameFormat(good, chunk);
            if (!format) continue;
            like.format = *format;
            like.formatChunk = bytes;
            hasFormat = true;
        } else if (chunk.id == FourCC("fmt ")) {
            continue;
        }
        Append(like.header, bytes);
    }
    whyNot = "it has no usable fmt before its data";
    return std::nullopt;
}

Plan PlanFromTemplate(structure::ByteSource& in, const LikeTemplate& like) {
    Plan plan;
    std::uint64_t length = in.Length();
    plan.inLength = length;
    std::vector<std::uint8_t> head = in.Bytes(0, static_cast<std::size_t>(std::min(like.audioOffset, length)));
    bool zeroed = std::all_of(head.begin(), head.end(), [](std::uint8_t byte) { return byte == 0; });
    std::string_view magic(reinterpret_cast<const char*>(head.data()), std::min<std::size_t>(head.size(), 4));
    bool riff = magic == "RIFF" || magic == "RF64" || magic == "BW64";
    // A zeroed head or RIFF magic means IN kept GOOD's layout, so the audio starts at GOOD's
    // offset. Otherwise IN is treated as raw audio from byte 0.
    std::uint64_t start = zeroed || riff ? like.audioOffset : 0;
    if (start >= length) {
        plan.cannot = "it holds no audio after the " + ByteCount(start) + " of GOOD's header";
        return plan;
    }
    std::uint64_t held = length - start;
    std::uint64_t audio = like.format.FramedInBlocks() ? like.format.WholeBlocks(held) : held;
    // For example, 36 bytes of GOOD's chunks and 1001 bytes of audio give 4 + 36 + 8 + 1001 + 1 =
    // 1050.
    std::uint64_t formSize = 4 + like.header.size() + ChunkHeaderSize + audio + audio % 2;
    if (formSize > 0xFFFFFFFE) {
        plan.cannot = "its audio needs 64-bit sizes, which a header from GOOD does not give";
        return plan;
    }
    std::vector<std::uint8_t> header = ChunkHeader(FourCC("RIFF"), formSize);
    Append(header, {'W', 'A', 'V', 'E'});
    Append(header, like.header);
    Append(header, ChunkHeader(FourCC("data"), audio));
    plan.changes.push_back(Change{0, "wave-no-fmt",
                                  "a WAVE header from GOOD (" + ByteCount(like.header.size()) +
                                      " of fmt and padding chunks) written before the audio at offset " +
                                      GroupedNumber(start) + ", " + ByteCount(audio)});
    plan.pieces.push_back(Piece{0, 0, std::move(header), false});
    plan.pieces.push_back(Piece{start, audio, {}, true});
    // Odd audio gets an inserted zero pad byte, so the data chunk ends on an even offset.
    if (audio % 2 == 1) plan.pieces.push_back(Piece{0, 0, {0}, false});
    auto rest = [&](std::uint64_t from, std::uint64_t count, std::string code, std::string what) {
        if (count > 0) plan.rest.push_back(RestRange{from, count, std::move(code), std::move(what)});
    };
    rest(0, start, "not-riff", zeroed ? "the zeroed header" : "what is left of the header");
    // Bytes past the last whole block go to OUT.rest; with a held size equal to the audio size,
    // nothing is added.
    rest(start + audio, held - audio, "data-partial-block", "a partial frame after the audio");
    for (const Piece& piece : plan.pieces) plan.outLength += piece.Length();
    // ListRest runs after both rest ranges are in, so it can give each one its line.
    ListRest(plan);
    return plan;
}

} // namespace marlith::repair
