// The structure walk: every chunk of a RIFF, RF64 or BW64 file, in file order, with
// 64-bit offsets and sizes, resynchronising after damage instead of stopping.
#pragma once

#include "structure/byte_source.h"
#include "structure/field_sink.h"
#include "structure/model.h"

namespace marlith::structure {

// Receives the walk's results as they are found, so that nothing of a file of a
// million chunks need be held.
class Visitor {
public:
    virtual ~Visitor() = default;
    // A container (the form, a LIST); its children follow, then Leave.
    virtual void Enter(const Chunk& container) = 0;
    // A chunk that is not a container, its fields decoded.
    virtual void Leaf(const Chunk& chunk) = 0;
    // The container's last child was walked; its fields, if any, sum up its children.
    virtual void Leave(const Chunk& container) = 0;
    // A finding; of one code in one container, the first 100 only (MaxListedFindings),
    // and when the container closes, a "findings-not-listed" note counts the rest.
    virtual void Report(const Finding& finding) = 0;
    // False for a visitor that never reads fields: the decoders then make only those
    // their checks need, and the chunks' fields may be left empty.
    virtual bool WantsFields() const { return true; }
    // Called for each leaf before its decoder runs, the chunk's ID, offset, sizes and
    // padding known: where the decoder puts the fields as it makes them, and Leaf
    // then gets the chunk with no fields; null (the default) to have them in
    // chunk.fields.
    virtual FieldSink* LeafFieldSink(const Chunk& /*chunk*/) { return nullptr; }
};

// Walks the whole source, calling the visitor in file order. Never throws on any
// input, never hangs, and reads no body it does not decode.
void WalkStructure(ByteSource& source, Visitor& visitor);

} // namespace marlith::structure
