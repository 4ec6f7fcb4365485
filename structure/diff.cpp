#include "structure/diff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/layouts/riff.h"
#include "structure/text.h"
#include "structure/walk.h"

namespace marlith::structure {

namespace {

constexpr std::size_t CompareBlock = 64 * 1024;
using layouts::riff::ChunkHeaderSize;

std::string PathStep(const Chunk& chunk) {
    if (chunk.type) return ChunkIdText(chunk.id) + " '" + ChunkIdText(*chunk.type) + "'";
    return ChunkIdText(chunk.id);
}

// Places the chunks in the tree as the walk goes: a stack of open containers, each
// counting the names of its children so far.
class TreeBuilder : public Visitor {
public:
    explicit TreeBuilder(FileTree& tree) : tree_(tree) {}

    void Enter(const Chunk& container) override {
        Add(container, true);
        open_.push_back({tree_.chunks.size() - 1, {}});
    }
    void Leaf(const Chunk& chunk) override { Add(chunk, false); }
    void Leave(const Chunk& container) override {
        TreeChunk& left = tree_.chunks[open_.back().index];
        left.chunk.fields = container.fields;
        left.end = tree_.chunks.size();
        open_.pop_back();
    }
    void Report(const Finding& finding) override {
        if (finding.code == "not-riff") tree_.riff = false;
    }

private:
    struct Open {
        std::size_t index;
        std::map<std::string, int> seen;
    };

    void Add(const Chunk& chunk, bool container) {
        std::string step = PathStep(chunk);
        std::size_t parent = NoParent;
        if (!open_.empty()) {
            parent = open_.back().index;
            int seen = ++open_.back().seen[step];
            if (seen > 1) step += "[" + std::to_string(seen) + "]";
        }
        std::size_t end = tree_.chunks.size() + 1;
        tree_.chunks.push_back({parent, std::move(step), end, chunk, container});
    }

    FileTree& tree_;
    std::vector<Open> open_;
};

bool SameScalar(const Value& a, const Value& b) {
    if (a.data.index() != b.data.index()) return false;
    if (const double* x = std::get_if<double>(&a.data)) {
        double y = std::get<double>(b.data);
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Value::List> || std::is_same_v<T, Value::Record>) {
                return false; // not a scalar
            } else {
                return x == std::get<T>(b.data);
            }
        },
        a.data);
}

const Value* FieldNamed(const Fields& fields, const std::string& name) {
    for (const Field& field : fields) {
        if (field.name == name) return &field.value;
    }
    return nullptr;
}

// Compares two values field by field and item by item, appending a difference for
// each leaf that changed.
class FieldComparer {
public:
    FieldComparer(const ChunkPath& path, std::vector<Difference>& out) : path_(path), out_(out) {}

    void CompareFields(const std::string& prefix, const Fields& a, const Fields& b) {
        for (const Field& field : a) {
            std::string name = prefix.empty() ? field.name : prefix + "." + field.name;
            if (const Value* other = FieldNamed(b, field.name)) {
                Compare(name, field.value, *other);
            } else if (Listed()) {
                out_.push_back(FieldRemoved{.path = path_, .field = std::move(name), .value = field.value});
            }
        }
        for (const Field& field : b) {
            if (!FieldNamed(a, field.name) && Listed()) {
                std::string name = prefix.empty() ? field.name : prefix + "." + field.name;
                out_.push_back(FieldAdded{.path = path_, .field = std::move(name), .value = field.value});
            }
        }
    }

    // Differences past the listed ones, as one line.
    void Close() {
        if (more_ > 0) out_.push_back(MoreFieldDifferences{.path = path_, .count = more_});
    }

    bool Changed() const { return listed_ + more_ > 0; }

private:
    void Compare(const std::string& name, const Value& a, const Value& b) {
        const auto* listA = std::get_if<Value::List>(&a.data);
        const auto* listB = std::get_if<Value::List>(&b.data);
        if (listA && listB) {
            std::size_t common = std::min(listA->size(), listB->size());
            for (std::size_t i = 0; i < common; ++i) Compare(Item(name, i), (*listA)[i], (*listB)[i]);
            for (std::size_t i = common; i < listA->size(); ++i) {
                if (Listed()) out_.push_back(FieldRemoved{.path = path_, .field = Item(name, i), .value = (*listA)[i]});
            }
            for (std::size_t i = common; i < listB->size(); ++i) {
                if (Listed()) out_.push_back(FieldAdded{.path = path_, .field = Item(name, i), .value = (*listB)[i]});
            }
            return;
        }
        const auto* recordA = std::get_if<Value::Record>(&a.data);
        const auto* recordB = std::get_if<Value::Record>(&b.data);
        if (recordA && recordB) {
            CompareFields(name, *recordA, *recordB);
            return;
        }
        if (!SameScalar(a, b) && Listed()) {
            out_.push_back(FieldChanged{.path = path_, .field = name, .before = a, .after = b});
        }
    }

    static std::string Item(const std::string& name, std::size_t i) { return name + "[" + std::to_string(i) + "]"; }

    // Counts one more field difference and tells whether it is listed: past
    // MaxFieldDifferences it is only counted, its values not copied.
    bool Listed() {
        if (listed_ == MaxFieldDifferences) {
            ++more_;
            return false;
        }
        ++listed_;
        return true;
    }

    const ChunkPath& path_;
    std::vector<Difference>& out_;
    std::size_t listed_ = 0;
    std::uint64_t more_ = 0;
};

bool IsAudio(const FileTree& tree, const TreeChunk& chunk) {
    if (chunk.container) return false;
    if (chunk.chunk.id == FourCC("data")) return true;
    // A SoundFont's sample data: "smpl" inside LIST 'sdta'.
    return chunk.chunk.id == FourCC("smpl") && chunk.parent != NoParent &&
           tree.chunks[chunk.parent].step == "LIST 'sdta'";
}

void CompareChunk(ByteSource& a, const ChunkPath& before, ByteSource& b, const TreeChunk& after, DiffResult& result) {
    const TreeChunk& chunk = before.tree->chunks[before.index];
    const Chunk& x = chunk.chunk;
    const Chunk& y = after.chunk;
    if (x.offset != y.offset) {
        result.differences.push_back(ChunkMoved{.path = before, .fromOffset = x.offset, .toOffset = y.offset});
    }
    if (x.size != y.size) {
        result.differences.push_back(ChunkResized{.path = before, .fromSize = x.size, .toSize = y.size});
    }
    FieldComparer fields(before, result.differences);
    fields.CompareFields("", x.fields, y.fields);
    fields.Close();
    // A container's bytes are its children's, compared one by one.
    if (chunk.container || x.size != y.size) return;
    bool audio = IsAudio(*before.tree, chunk);
    if (fields.Changed() && !audio) return;
    std::optional<std::uint64_t> first = FirstDifference(a, x.offset + ChunkHeaderSize, b, y.offset + ChunkHeaderSize, x.size);
    if (audio) result.audio.push_back({before, first});
    if (first) {
        result.differences.push_back(BytesDiffer{.path = before, .firstDifference = *first, .audio = audio});
    }
}

} // namespace

const ChunkPath& PathOf(const Difference& difference) {
    return std::visit([](const auto& kind) -> const ChunkPath& { return kind.path; }, difference);
}

std::string FileTree::Path(std::size_t index) const {
    std::vector<const std::string*> steps;
    std::size_t length = 0;
    for (std::size_t at = index; at != NoParent; at = chunks[at].parent) {
        steps.push_back(&chunks[at].step);
        length += chunks[at].step.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (!path.empty()) path += '/';
        path += **step;
    }
    return path;
}

FileTree ReadTree(ByteSource& source) {
    FileTree tree;
    TreeBuilder builder(tree);
    WalkStructure(source, builder);
    return tree;
}

std::optional<std::uint64_t> FirstDifference(ByteSource& a, std::uint64_t aOffset, ByteSource& b,
                                             std::uint64_t bOffset, std::uint64_t size) {
    // Buffers no larger than the bodies: a file of a million tiny chunks compares them all.
    std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(CompareBlock, size));
    std::vector<std::uint8_t> x(capacity);
    std::vector<std::uint8_t> y(capacity);
    for (std::uint64_t done = 0; done < size;) {
        std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(CompareBlock, size - done));
        std::size_t gotX = a.ReadAt(aOffset + done, std::span(x.data(), step));
        std::size_t gotY = b.ReadAt(bOffset + done, std::span(y.data(), step));
        std::size_t common = std::min(gotX, gotY);
        auto mismatch = std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(common), y.begin());
        if (mismatch.first != x.begin() + static_cast<std::ptrdiff_t>(common)) {
            return done + static_cast<std::uint64_t>(mismatch.first - x.begin());
        }
        if (gotX != gotY) return done + common; // one file ends first
        if (common < step) break;               // both end here
        done += step;
    }
    return std::nullopt;
}

namespace {

// Tells whether a chunk lies inside the last container reported added or removed,
// whose children need no line of their own. Chunks come in file order, so a
// container's children follow it directly.
class InsideReported {
public:
    bool Covers(std::size_t index) const { return index > start_ && index < end_; }
    void Reported(const TreeChunk& chunk, std::size_t index) {
        if (!chunk.container) return;
        start_ = index;
        end_ = chunk.end;
    }

private:
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

// A chunk's place among its siblings: its parent's index and its step.
struct Place {
    std::size_t parent;
    std::string_view step;

    bool operator==(const Place&) const = default;
};

struct PlaceHash {
    std::size_t operator()(const Place& place) const {
        return std::hash<std::string_view>()(place.step) ^ (std::hash<std::size_t>()(place.parent) * 31);
    }
};

constexpr std::size_t Unmatched = static_cast<std::size_t>(-1);

// For each chunk of `before`, the index of the chunk at its path in `after`, or
// Unmatched: matched parent by parent, so that no path is built.
std::vector<std::size_t> MatchChunks(const FileTree& before, const FileTree& after) {
    std::unordered_map<Place, std::size_t, PlaceHash> afterByPlace;
    for (std::size_t i = 0; i < after.chunks.size(); ++i) {
        afterByPlace.emplace(Place{after.chunks[i].parent, after.chunks[i].step}, i);
    }
    std::vector<std::size_t> match(before.chunks.size(), Unmatched);
    for (std::size_t i = 0; i < before.chunks.size(); ++i) {
        const TreeChunk& chunk = before.chunks[i];
        std::size_t parent = NoParent;
        if (chunk.parent != NoParent) {
            parent = match[chunk.parent];
            if (parent == Unmatched) continue;
        }
        auto found = afterByPlace.find(Place{parent, chunk.step});
        if (found != afterByPlace.end()) match[i] = found->second;
    }
    return match;
}

} // namespace

DiffResult DiffFiles(ByteSource& before, const FileTree& beforeTree, ByteSource& after, const FileTree& afterTree) {
    DiffResult result;
    std::vector<std::size_t> match = MatchChunks(beforeTree, afterTree);
    std::vector<bool> matched(afterTree.chunks.size(), false);
    InsideReported removedContainer;
    for (std::size_t i = 0; i < beforeTree.chunks.size(); ++i) {
        const TreeChunk& chunk = beforeTree.chunks[i];
        if (match[i] == Unmatched) {
            if (removedContainer.Covers(i)) continue;
            removedContainer.Reported(chunk, i);
            result.differences.push_back(
                ChunkRemoved{.path = {&beforeTree, i}, .offset = chunk.chunk.offset, .size = chunk.chunk.size});
        } else {
            matched[match[i]] = true;
            CompareChunk(before, {&beforeTree, i}, after, afterTree.chunks[match[i]], result);
        }
    }
    InsideReported addedContainer;
    for (std::size_t i = 0; i < afterTree.chunks.size(); ++i) {
        const TreeChunk& chunk = afterTree.chunks[i];
        if (matched[i] || addedContainer.Covers(i)) continue;
        addedContainer.Reported(chunk, i);
        result.differences.push_back(
            ChunkAdded{.path = {&afterTree, i}, .offset = chunk.chunk.offset, .size = chunk.chunk.size});
    }
    return result;
}

} // namespace marlith::structure
