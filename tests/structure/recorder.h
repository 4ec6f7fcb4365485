// The structure walk's results held whole, for tests: every chunk in file order with
// its depth, and every finding.
#pragma once

#include <string>
#include <vector>

#include "structure/finding_lookup.h"
#include "structure/text.h"
#include "structure/walk.h"
#include "structure/walk_into.h"
#include "support/riff_builder.h"

namespace marlith::test {

// One chunk as the walk saw it, with the ID as text ("\x01..." for odd bytes).
struct SeenChunk {
    SeenChunk(std::string id_, std::uint64_t offset_, std::uint64_t size_, std::uint64_t storedSize_, int depth_,
              std::string type_ = "", structure::Padding padding_ = structure::Padding::NotNeeded)
        : id(std::move(id_)), offset(offset_), size(size_), storedSize(storedSize_), depth(depth_),
          type(std::move(type_)), padding(padding_) {}

    std::string id;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t storedSize = 0;
    int depth = 0;
    std::string type; // empty for leaves
    structure::Padding padding = structure::Padding::NotNeeded;

    friend bool operator==(const SeenChunk&, const SeenChunk&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenChunk& c) {
    return out << "{" << c.id << " '" << c.type << "' @" << c.offset << " size " << c.size << " stored "
               << c.storedSize << " depth " << c.depth << " padding " << static_cast<int>(c.padding) << "}";
}

class Recorder : public structure::Visitor {
public:
    void Enter(const structure::Chunk& container) override {
        Add(container);
        ++open;
    }
    void Leaf(const structure::Chunk& chunk) override {
        Add(chunk);
        leafFields.push_back(chunk.fields);
    }
    void Leave(const structure::Chunk& container) override {
        --open;
        containerFields.push_back(container.fields);
    }
    void Report(const structure::Finding& finding) override { findings.push_back(finding); }

    std::vector<SeenChunk> chunks;
    std::vector<structure::Fields> leafFields;
    std::vector<structure::Fields> containerFields; // in the order the containers close
    std::vector<structure::Finding> findings;
    int open = 0; // containers entered and not left: 0 after a whole walk

private:
    void Add(const structure::Chunk& chunk) {
        chunks.push_back({structure::ChunkIdText(chunk.id), chunk.offset, chunk.size, chunk.storedSize, chunk.depth,
                          chunk.type ? structure::ChunkIdText(*chunk.type) : "", chunk.padding});
    }
};

inline Recorder WalkBytes(const Bytes& bytes) { return WalkBytesInto<Recorder>(bytes); }

inline Recorder WalkPath(const std::filesystem::path& path) { return WalkPathInto<Recorder>(path); }

} // namespace marlith::test
