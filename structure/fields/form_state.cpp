#include "structure/fields/form_state.h"

#include <algorithm>

#include "core/layouts/riff.h"
#include "structure/fields/decoders.h"
#include "structure/text.h"

namespace marlith::structure {

const WaveFacts::CuePoint* WaveFacts::FindCue(std::uint32_t id) const {
    auto found = cueIndex.find(id);
    return found == cueIndex.end() ? nullptr : &cuePoints[found->second];
}

void ReportUnlisted(DecodeContext& ctx, const Chunk& chunk, std::string_view what, std::uint64_t total) {
    if (total <= MaxListedRecords) return;
    ctx.Report(chunk, Severity::Note, "records-not-listed",
               ChunkIdText(chunk.id) + " lists the first " + GroupedNumber(MaxListedRecords) + " of its " +
                   GroupedNumber(total) + " " + std::string(what));
}

bool ReportTooShort(DecodeContext& ctx, const Chunk& chunk, std::uint64_t needed, const char* code, const char* what) {
    if (chunk.size >= needed) return false;
    // Messages name "fmt " as fmt.
    std::string name = ChunkIdText(chunk.id);
    while (name.ends_with(' ')) name.pop_back();
    ctx.Report(chunk, Severity::Error, code,
               name + " holds " + GroupedNumber(chunk.size) + " bytes, less than the " + GroupedNumber(needed) + " of " +
                   what);
    return true;
}

std::optional<std::uint64_t> WaveFacts::Frames() const {
    if (!format) return std::nullopt;
    if (format->FramesFromSize()) {
        if (!dataSize || format->BlockSize() == 0) return std::nullopt;
        return dataClaimed.value_or(*dataSize) / format->BlockSize();
    }
    return CountedFrames();
}

std::optional<std::uint64_t> WaveFacts::CountedFrames() const {
    if (!format || !dataSize) return factFrames;
    // Without fact (a streaming writer's), the blocks count them where they can.
    std::optional<std::uint64_t> held = format->FramesOfBlocks(*dataSize);
    if (!factFrames) return held;
    // Fewer than the blocks the file holds (a streaming writer's 0, or a wrong count):
    // the blocks' frames. More: the size may be the wrong one.
    std::optional<WaveFormat::FrameBounds> bounds = format->BlockFrames(*dataSize);
    return bounds && held && *factFrames < bounds->least ? *held : *factFrames;
}

void ChunksFilling::Add(const Chunk& chunk, bool known) {
    // Cut short by its container: its size is damaged, or a header was misread.
    cut = cut || chunk.storedSize > chunk.size;
    bool padded = chunk.padding == Padding::Present || chunk.padding == Padding::NonZero;
    filled += layouts::riff::ChunkHeaderSize + chunk.size + (padded ? 1 : 0);
    if (!known && !stranger) stranger = {chunk.id, chunk.offset};
}

bool ChunksFilling::Fill(const Chunk& container) const {
    std::uint64_t body = container.size - std::min<std::uint64_t>(container.size, layouts::riff::TypeSize);
    return !cut && container.storedSize <= container.size && filled == body;
}

} // namespace marlith::structure
