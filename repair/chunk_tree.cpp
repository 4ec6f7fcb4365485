/*
 * Builds a tree of chunks from the structure walk's visitor calls. WalkTree runs WalkStructure
 * with a TreeBuilder that keeps a stack of open containers and adds each leaf to the innermost
 * one. On leaving a container, the builder attaches it to its parent, or stores it as the file's
 * form when the stack is empty. Findings are collected as they are reported, and chunks nested
 * past MaxTreeDepth are dropped and flagged.
 */
#include "repair/chunk_tree.h"

#include <utility>

#include "structure/walk.h"

namespace marlith::repair {

namespace {

class TreeBuilder : public structure::Visitor {
public:
    explicit TreeBuilder(WalkedFile& file) : file_(file) {}

    void Enter(const structure::Chunk& container) override {
        if (Skipped(container)) return;
        open_.push_back(ChunkNode{Bare(container), {}, true});
    }
    void Leaf(const structure::Chunk& chunk) override {
        if (Skipped(chunk)) return;
        // A leaf seen while no container is open has no parent to join and is dropped.
        if (!open_.empty()) open_.back().children.push_back(ChunkNode{Bare(chunk), {}, false});
    }
    void Leave(const structure::Chunk& container) override {
        // This is the same depth test as in Enter, but it does not mark tooDeep again, so a
        // container skipped on entry pops nothing and the stack stays matched.
        if (container.depth > MaxTreeDepth) return;
        ChunkNode node = std::move(open_.back());
        open_.pop_back();
        // Padding is taken from the chunk passed at Leave, not from the copy made at Enter.
        node.chunk.padding = container.padding;
        if (open_.empty()) {
            file_.form = std::move(node);
        } else {
            open_.back().children.push_back(std::move(node));
        }
    }
    void Report(const structure::Finding& finding) override { file_.findings.push_back(finding); }

private:
    bool Skipped(const structure::Chunk& chunk) {
        if (chunk.depth <= MaxTreeDepth) return false;
        file_.tooDeep = true;
        return true;
    }

    static structure::Chunk Bare(const structure::Chunk& chunk) {
        structure::Chunk bare = chunk;
        bare.fields.clear();
        return bare;
    }

    WalkedFile& file_;
    std::vector<ChunkNode> open_;
};

} // namespace

WalkedFile WalkTree(structure::ByteSource& source) {
    WalkedFile file;
    TreeBuilder builder(file);
    structure::WalkStructure(source, builder);
    return file;
}

} // namespace marlith::repair
