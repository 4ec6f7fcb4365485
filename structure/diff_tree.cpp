/*
 * Builds a FileTree from one walk of the source: TreeBuilder appends each chunk in file order as
 * the walk hands it over and keeps a stack of the containers still open. A container's end index,
 * child count, fields and shape are filled in only when Leave closes it. Shapes are MixKey hashes,
 * a leaf's of its ID and size and a container's of its header, type and children in order, so
 * trees can be matched without reading bodies.
 */
#include "structure/diff_tree.h"

#include <new>
#include <vector>

#include "structure/alignment.h"
#include "structure/walk.h"

namespace marlith::structure {

namespace {

// FileTree::Shape recomputes leaf shapes with this same function, so a leaf's shape in the tree
// equals the one mixed into its parent.
std::uint64_t LeafShape(FourCC id, std::uint64_t size) { return MixKey(MixKey(0, id.Key()), size); }

// Places the chunks in the tree as the walk goes: a stack of open containers, each
// with its count of children and the last "fmt " among them.
class TreeBuilder : public Visitor {
public:
    explicit TreeBuilder(FileTree& tree) : tree_(tree) {}

    void Enter(const Chunk& container) override {
        Add(container, true);
        // The container's node was just added, so its index is Size() - 1; its shape starts from
        // its ID, size and type (an empty FourCC when it has none).
        open_.push_back({tree_.Size() - 1, container.type.value_or(FourCC()), 0, FileTree::None,
                         MixKey(LeafShape(container.id, container.size), container.type.value_or(FourCC()).Key())});
    }
    void Leaf(const Chunk& chunk) override { Add(chunk, false); }
    // A child container's shape reaches its parent only here, after its own descendants, so the
    // parent still takes its children's shapes in file order: leaves at Add, containers at Leave.
    void Leave(const Chunk& container) override {
        std::uint64_t shape = open_.back().shape;
        tree_.Close(open_.back().index, container.fields, open_.back().children, shape);
        open_.pop_back();
        if (!open_.empty()) open_.back().shape = MixKey(open_.back().shape, shape);
    }
    void Report(const Finding& finding) override {
        // Every other finding code leaves the tree unchanged.
        if (finding.code == "not-riff") tree_.riff = false;
        // The form's own size runs past the end of the file.
        if (finding.offset == 0 && (finding.code == "riff-size-too-large" || finding.code == "ds64-size-mismatch")) {
            tree_.cut = true;
        }
    }

private:
    struct Open {
        std::uint32_t index;
        FourCC type;
        std::uint32_t children;
        std::uint32_t format; // the last "fmt " child so far
        std::uint64_t shape;  // of the container and its children so far
    };

    void Add(const Chunk& chunk, bool container) {
        // Keeping indices below NoFormatNeeded and None, which FormatOf and the node's extra index
        // use as markers, caps the tree at None - 2 nodes.
        if (tree_.Size() >= FileTree::NoFormatNeeded - 1) throw std::bad_alloc();
        bool audio = false;
        std::uint32_t format = FileTree::None;
        // A "data" chunk takes the nearest "fmt " already seen, so a "fmt " after it in the file
        // is never its format.
        if (!container && chunk.id == FourCC("data")) {
            audio = true;
            format = NearestFormat();
        } else if (!container && chunk.id == FourCC("smpl") && !open_.empty() && open_.back().type == FourCC("sdta")) {
            audio = true;
            format = FileTree::NoFormatNeeded; // 16-bit samples, always
        }
        if (!open_.empty()) {
            ++open_.back().children;
            if (!container) open_.back().shape = MixKey(open_.back().shape, LeafShape(chunk.id, chunk.size));
            // Size() is still the index this "fmt " is about to get, because tree_.Add comes after
            // this step.
            if (!container && chunk.id == FourCC("fmt ")) open_.back().format = tree_.Size();
        }
        tree_.Add(chunk, container, audio, format);
    }

    // Searches from the innermost open container outward and returns the last "fmt " of the first
    // one that has any.
    std::uint32_t NearestFormat() const {
        for (auto open = open_.rbegin(); open != open_.rend(); ++open) {
            if (open->format != FileTree::None) return open->format;
        }
        return FileTree::None;
    }

    FileTree& tree_;
    std::vector<Open> open_;
};

} // namespace

Padding FileTree::PadState(std::uint32_t i) const {
    if (HasExtra(i)) return Of(i).padding;
    // A chunk without extras has plain padding, so its state follows from its size: 5 bytes gives
    // Present, 4 gives NotNeeded.
    return BodySize(i) % 2 == 1 ? Padding::Present : Padding::NotNeeded;
}

std::uint64_t FileTree::Span(std::uint32_t i) const {
    Padding padding = PadState(i);
    // A pad byte counts whether zero or not: a 5-byte body marked Present spans 6.
    return BodySize(i) + (padding == Padding::Present || padding == Padding::NonZero ? 1 : 0);
}

void FileTree::Add(const Chunk& chunk, bool container, bool audio, std::uint32_t format) {
    Node node{chunk.offset, chunk.size, chunk.id, None};
    bool plainPadding = chunk.padding == Padding::NotNeeded || chunk.padding == Padding::Present;
    // Only chunks with more than offset, size and ID get an Extra; the rest read plain_ through
    // Of.
    if (container || audio || !chunk.fields.empty() || chunk.storedSize != chunk.size || !plainPadding) {
        node.extra = static_cast<std::uint32_t>(extras_.size());
        extras_.push_back({.type = chunk.type,
                           .end = Size() + 1,
                           .storedSize = chunk.storedSize,
                           .padding = chunk.padding,
                           .container = container,
                           .audio = audio,
                           .format = format,
                           .fields = chunk.fields});
    }
    nodes_.push_back(node);
}

std::uint64_t FileTree::Shape(std::uint32_t i) const {
    return IsContainer(i) ? Of(i).shape : LeafShape(Id(i), BodySize(i));
}

void FileTree::Close(std::uint32_t container, const Fields& fields, std::uint32_t children, std::uint64_t shape) {
    Extra& extra = extras_[nodes_[container].extra];
    extra.shape = shape;
    // Size() here is the index after the container's last descendant; end was i + 1 until now.
    extra.end = Size();
    extra.children = children;
    extra.fields = fields;
}

FileTree ReadTree(ByteSource& source) {
    FileTree tree;
    TreeBuilder builder(tree);
    WalkStructure(source, builder);
    return tree;
}

} // namespace marlith::structure
