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

// Builds the paths as the walk goes: a stack of open containers, each counting the
// names of its children so far.
class TreeBuilder : public Visitor {
public:
    explicit TreeBuilder(FileTree& tree) : tree_(tree) {}

    void Enter(const Chunk& container) override {
        Add(container, true);
        open_.push_back({tree_.chunks.size() - 1, {}});
    }
    void Leaf(const Chunk& chunk) override { Add(chunk, false); }
    void Leave(const Chunk& container) override {
        tree_.chunks[open_.back().index].chunk.fields = container.fields;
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
        std::string name = PathStep(chunk);
        std::string path;
        if (open_.empty()) {
            path = name;
        } else {
            int seen = ++open_.back().seen[name];
            path = tree_.chunks[open_.back().index].path + "/" + name;
            if (seen > 1) path += "[" + std::to_string(seen) + "]";
        }
        tree_.chunks.push_back({std::move(path), chunk, container});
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
    FieldComparer(const std::string& path, std::vector<Difference>& out) : path_(path), out_(out) {}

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

    const std::string& path_;
    std::vector<Difference>& out_;
    std::size_t listed_ = 0;
    std::uint64_t more_ = 0;
};

bool IsAudio(const TreeChunk& chunk) {
    if (chunk.container) return false;
    if (chunk.chunk.id == FourCC("data")) return true;
    // A SoundFont's sample data: "smpl" inside LIST 'sdta'.
    return chunk.chunk.id == FourCC("smpl") && chunk.path.find("/LIST 'sdta'/smpl") != std::string::npos;
}

void CompareChunk(ByteSource& a, const TreeChunk& before, ByteSource& b, const TreeChunk& after, DiffResult& result) {
    const Chunk& x = before.chunk;
    const Chunk& y = after.chunk;
    if (x.offset != y.offset) {
        result.differences.push_back(ChunkMoved{.path = before.path, .fromOffset = x.offset, .toOffset = y.offset});
    }
    if (x.size != y.size) {
        result.differences.push_back(ChunkResized{.path = before.path, .fromSize = x.size, .toSize = y.size});
    }
    FieldComparer fields(before.path, result.differences);
    fields.CompareFields("", x.fields, y.fields);
    fields.Close();
    // A container's bytes are its children's, compared one by one.
    if (before.container || x.size != y.size) return;
    bool audio = IsAudio(before);
    if (fields.Changed() && !audio) return;
    std::optional<std::uint64_t> first = FirstDifference(a, x.offset + ChunkHeaderSize, b, y.offset + ChunkHeaderSize, x.size);
    if (audio) result.audio.push_back({before.path, first});
    if (first) {
        result.differences.push_back(BytesDiffer{.path = before.path, .firstDifference = *first, .audio = audio});
    }
}

} // namespace

const std::string& PathOf(const Difference& difference) {
    return std::visit([](const auto& kind) -> const std::string& { return kind.path; }, difference);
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
    bool Covers(const std::string& path) const {
        return !prefix_.empty() && path.size() > prefix_.size() && path.compare(0, prefix_.size(), prefix_) == 0;
    }
    void Reported(const TreeChunk& chunk) {
        if (chunk.container) prefix_ = chunk.path + "/";
    }

private:
    std::string prefix_;
};

} // namespace

DiffResult DiffFiles(ByteSource& before, const FileTree& beforeTree, ByteSource& after, const FileTree& afterTree) {
    DiffResult result;
    std::unordered_map<std::string_view, const TreeChunk*> afterByPath;
    for (const TreeChunk& chunk : afterTree.chunks) afterByPath.emplace(chunk.path, &chunk);
    std::unordered_map<std::string_view, bool> beforePaths;
    InsideReported removedContainer;
    for (const TreeChunk& chunk : beforeTree.chunks) {
        beforePaths.emplace(chunk.path, true);
        auto match = afterByPath.find(chunk.path);
        if (match == afterByPath.end()) {
            if (removedContainer.Covers(chunk.path)) continue;
            removedContainer.Reported(chunk);
            result.differences.push_back(
                ChunkRemoved{.path = chunk.path, .offset = chunk.chunk.offset, .size = chunk.chunk.size});
        } else {
            CompareChunk(before, chunk, after, *match->second, result);
        }
    }
    InsideReported addedContainer;
    for (const TreeChunk& chunk : afterTree.chunks) {
        if (beforePaths.count(chunk.path) || addedContainer.Covers(chunk.path)) continue;
        addedContainer.Reported(chunk);
        result.differences.push_back(
            ChunkAdded{.path = chunk.path, .offset = chunk.chunk.offset, .size = chunk.chunk.size});
    }
    return result;
}

} // namespace marlith::structure
