#include "structure/diff.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

#include "core/layouts/riff.h"
#include "structure/alignment.h"
#include "structure/field_diff.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

constexpr std::size_t CompareBlock = 64 * 1024;
// Leaves up to this size are told apart by their bytes when siblings are lined up.
constexpr std::uint64_t HashedBody = 4096;
using layouts::riff::ChunkHeaderSize;
using layouts::riff::TypeSize;

bool IsForm(FourCC id) { return id == FourCC("RIFF") || id == FourCC("RF64") || id == FourCC("BW64"); }

// What siblings are lined up by: the ID, and a container's type. The outermost chunk
// counts as RIFF whether it is RIFF, RF64 or BW64, so a file and its RF64 form line up.
std::uint64_t KeyOf(const FileTree& tree, std::uint32_t i, bool outermost) {
    FourCC id = tree.Id(i);
    if (outermost && IsForm(id)) id = FourCC("RIFF");
    std::uint64_t type = tree.IsContainer(i) ? tree.Type(i).value_or(FourCC()).Key() | (std::uint64_t{1} << 32) : 0;
    return (std::uint64_t{id.Key()} << 33) | type;
}

std::string StepText(const FileTree& tree, std::uint32_t i, std::uint32_t occurrence) {
    std::string step = ChunkIdText(tree.Id(i));
    if (std::optional<FourCC> type = tree.Type(i)) step += " '" + ChunkIdText(*type) + "'";
    if (occurrence > 1) step += "[" + std::to_string(occurrence) + "]";
    return step;
}

// The children of a container of one file, or the outermost chunk (of a tree that has
// one) when there is no container. Children that are all leaves are not listed: they
// are the indices after the container.
class Children {
public:
    Children(const FileTree& tree, std::optional<std::uint32_t> container) {
        if (!container) {
            first_ = 0;
            count_ = tree.Size() > 0 ? 1 : 0;
            return;
        }
        first_ = *container + 1;
        count_ = tree.ChildCount(*container);
        if (tree.End(*container) - first_ == count_) return;
        listed_.reserve(count_);
        for (std::uint32_t i = first_; i < tree.End(*container); i = tree.End(i)) listed_.push_back(i);
    }

    std::uint32_t Count() const { return count_; }
    std::uint32_t At(std::uint32_t k) const { return listed_.empty() ? first_ + k : listed_[k]; }

private:
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;
    std::vector<std::uint32_t> listed_;
};

// Bytes of one file.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// One file's side of a pair of containers being compared.
struct Side {
    const FileTree& tree;
    ByteSource& source;
    std::vector<std::uint8_t>& scratch; // for reading small bodies
    std::optional<std::uint32_t> container; // none: the file itself
    Children children;
    std::unordered_map<std::uint64_t, std::uint32_t> seen; // children of each key so far

    Side(const FileTree& t, ByteSource& s, std::vector<std::uint8_t>& b, std::optional<std::uint32_t> c)
        : tree(t), source(s), scratch(b), container(c), children(t, c) {}

    // The ID (and type) of the k-th child: what chunks are paired by.
    std::uint64_t Key(std::uint32_t k) const { return KeyOf(tree, children.At(k), !container); }

    // The k-th child's content as far as it is cheap to know: its shape, and the bytes
    // of a small leaf (not audio, which is compared on its own terms, or not read at
    // all). Siblings are lined up by these first, so that a chunk inserted among others
    // of its ID is told from them.
    std::uint64_t ContentKey(std::uint32_t k) const {
        std::uint32_t i = children.At(k);
        std::uint64_t key = MixKey(Key(k), tree.Shape(i));
        if (tree.IsContainer(i) || tree.IsAudio(i) || tree.BodySize(i) > HashedBody) return key;
        scratch.resize(static_cast<std::size_t>(tree.BodySize(i)));
        std::size_t got = source.ReadAt(tree.Offset(i) + ChunkHeaderSize, scratch);
        std::string_view body(reinterpret_cast<const char*>(scratch.data()), got);
        return MixKey(key, std::hash<std::string_view>()(body));
    }

    // Where a container's first child starts: after its type (a kgrp has none).
    std::uint64_t FirstChildOffset(std::uint32_t i) const {
        return tree.Offset(i) + ChunkHeaderSize + (tree.Type(i) ? TypeSize : 0);
    }

    // Where the k-th child would start were nothing before it but chunks.
    std::uint64_t ExpectedOffset(std::uint32_t k) const {
        if (k > 0) {
            std::uint32_t previous = children.At(k - 1);
            return tree.Offset(previous) + ChunkHeaderSize + tree.Span(previous);
        }
        return container ? FirstChildOffset(*container) : 0;
    }

    // Where the k-th child's header starts, and where it would were nothing before it but
    // chunks: the bytes between make no chunk.
    ByteRange GapBefore(std::uint32_t k) const {
        std::uint64_t start = ExpectedOffset(k);
        return {start, tree.Offset(children.At(k)) - start};
    }

    // The container's bytes after its last child, or the file's after its form.
    ByteRange End() const {
        if (!container) {
            std::uint64_t formEnd = tree.Size() > 0 ? ChunkHeaderSize + tree.Span(0) : 0;
            return {formEnd, source.Length() > formEnd ? source.Length() - formEnd : 0};
        }
        std::uint64_t start = ExpectedOffset(children.Count());
        std::uint64_t end = tree.Offset(*container) + ChunkHeaderSize + tree.BodySize(*container);
        return {start, end > start ? end - start : 0}; // a form too small for its type has none
    }

    // The container's bytes that no child accounts for: spare bytes, bytes skipped.
    std::int64_t Unaccounted() const {
        std::int64_t left = static_cast<std::int64_t>(tree.BodySize(*container)) -
                            static_cast<std::int64_t>(FirstChildOffset(*container) - tree.Offset(*container) - ChunkHeaderSize);
        for (std::uint32_t k = 0; k < children.Count(); ++k) {
            left -= static_cast<std::int64_t>(ChunkHeaderSize + tree.Span(children.At(k)));
        }
        return left;
    }

    // The k-th child's step, counting it among those of its key.
    std::string Step(std::uint32_t k) { return StepText(tree, children.At(k), ++seen[Key(k)]); }
};

// A pair of containers, one of each file, whose children are being compared.
struct Level {
    Side before;
    Side after;
    Alignment alignment;
    std::size_t next = 0; // the next step of the alignment

    Level(const DiffInput& in, std::vector<std::uint8_t>& scratch, std::optional<std::uint32_t> ca,
          std::optional<std::uint32_t> cb)
        : before(in.beforeTree, in.before, scratch, ca), after(in.afterTree, in.after, scratch, cb) {
        alignment = Align(
            before.children.Count(), [this](std::uint32_t k) { return before.ContentKey(k); },
            after.children.Count(), [this](std::uint32_t k) { return after.ContentKey(k); });
        PairWithinRuns(
            alignment, [this](std::uint32_t k) { return before.Key(k); },
            [this](std::uint32_t k) { return after.Key(k); });
    }

    std::size_t Steps() const { return alignment.prefix + alignment.middle.size() + alignment.suffix; }

    AlignedStep StepAt(std::size_t s) const {
        if (s < alignment.prefix) return {AlignedStep::Paired, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(s)};
        s -= alignment.prefix;
        if (s < alignment.middle.size()) return alignment.middle[s];
        auto back = static_cast<std::uint32_t>(alignment.middle.size() + alignment.suffix - s);
        return {AlignedStep::Paired, before.children.Count() - back, after.children.Count() - back};
    }
};

class BodyComparer {
public:
    std::optional<std::uint64_t> First(ByteSource& a, std::uint64_t aOffset, ByteSource& b, std::uint64_t bOffset,
                                       std::uint64_t size) {
        for (std::uint64_t done = 0; done < size;) {
            std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(CompareBlock, size - done));
            if (x_.size() < step) {
                x_.resize(step);
                y_.resize(step);
            }
            std::size_t gotX = a.ReadAt(aOffset + done, std::span(x_.data(), step));
            std::size_t gotY = b.ReadAt(bOffset + done, std::span(y_.data(), step));
            std::size_t common = std::min(gotX, gotY);
            auto mismatch = std::mismatch(x_.begin(), x_.begin() + static_cast<std::ptrdiff_t>(common), y_.begin());
            if (mismatch.first != x_.begin() + static_cast<std::ptrdiff_t>(common)) {
                return done + static_cast<std::uint64_t>(mismatch.first - x_.begin());
            }
            if (gotX != gotY) return done + common; // one file ends first
            if (common < step) break;               // both end here
            done += step;
        }
        return std::nullopt;
    }

private:
    // Grown to the largest body compared, at most CompareBlock: tiny chunks cost no
    // large buffers.
    std::vector<std::uint8_t> x_;
    std::vector<std::uint8_t> y_;
};

class Differ {
public:
    Differ(const DiffInput& input, const DiffOptions& options, DiffSink& sink)
        : in_(input), options_(options), sink_(sink) {}

    bool Run() {
        CheckTruncation();
        levels_.emplace_back(in_, scratch_, std::nullopt, std::nullopt);
        while (!levels_.empty() && !sink_.Full()) {
            Level& level = levels_.back();
            if (level.next == level.Steps()) {
                CompareEnds(level);
                levels_.pop_back();
                if (!parents_.empty()) parents_.pop_back();
                continue;
            }
            AlignedStep step = level.StepAt(level.next++);
            switch (step.kind) {
            case AlignedStep::Removed: Removed(level, step.before); break;
            case AlignedStep::Added: Added(level, step.after); break;
            case AlignedStep::Paired: Paired(level, step.before, step.after); break;
            }
        }
        return found_;
    }

private:
    void Emit(const Difference& difference) {
        found_ = true;
        sink_.Add(difference);
    }

    void Removed(Level& level, std::uint32_t k) {
        std::string step = level.before.Step(k);
        std::uint32_t i = level.before.children.At(k);
        Emit(ChunkRemoved{{&parents_, step}, in_.beforeTree.Offset(i), in_.beforeTree.BodySize(i)});
    }

    void Added(Level& level, std::uint32_t k) {
        std::string step = level.after.Step(k);
        std::uint32_t j = level.after.children.At(k);
        Emit(ChunkAdded{{&parents_, step}, in_.afterTree.Offset(j), in_.afterTree.BodySize(j)});
    }

    void Paired(Level& level, std::uint32_t ka, std::uint32_t kb) {
        const FileTree& a = in_.beforeTree;
        const FileTree& b = in_.afterTree;
        std::uint32_t i = level.before.children.At(ka);
        std::uint32_t j = level.after.children.At(kb);
        std::string step = level.before.Step(ka);
        level.after.Step(kb);
        ChunkPath path{&parents_, step};
        if (a.Id(i) != b.Id(j)) Emit(FormChanged{path, a.Id(i), b.Id(j)});
        ByteRange gapA = level.before.GapBefore(ka);
        ByteRange gapB = level.after.GapBefore(kb);
        if (gapA.size != gapB.size) {
            Emit(ChunkMoved{path, a.Offset(i), b.Offset(j)});
        } else {
            CompareLoose(path, LoosePlace::BeforeChunk, gapA, gapB);
        }
        if (a.IsContainer(i)) {
            // Children first found, so that a size their changes explain is not reported.
            Level children(in_, scratch_, i, j);
            if (a.BodySize(i) != b.BodySize(j) && children.before.Unaccounted() != children.after.Unaccounted()) {
                Emit(ChunkResized{path, a.BodySize(i), b.BodySize(j)});
            }
            CompareStoredSizes(path, i, j);
            ComparePadding(path, i, j);
            if (CompareFields(path, a.FieldsOf(i), b.FieldsOf(j), sink_)) found_ = true;
            parents_.push_back(std::move(step));
            levels_.push_back(std::move(children));
            return;
        }
        if (a.BodySize(i) != b.BodySize(j)) Emit(ChunkResized{path, a.BodySize(i), b.BodySize(j)});
        CompareStoredSizes(path, i, j);
        ComparePadding(path, i, j);
        bool fieldsChanged = CompareFields(path, a.FieldsOf(i), b.FieldsOf(j), sink_);
        if (fieldsChanged) found_ = true;
        if (a.BodySize(i) != b.BodySize(j)) return;
        if (a.IsAudio(i) && b.IsAudio(j)) {
            CompareAudio(path, i, j);
        } else if (!fieldsChanged) {
            CompareBodies(path, i, j, false);
        }
    }

    // Size fields that are the true sizes in both files differ as those do, which
    // resized says; only one the walk did not take as it stands has a line of its own.
    void CompareStoredSizes(const ChunkPath& path, std::uint32_t i, std::uint32_t j) {
        const FileTree& a = in_.beforeTree;
        const FileTree& b = in_.afterTree;
        std::uint64_t from = a.StoredSize(i);
        std::uint64_t to = b.StoredSize(j);
        if (from != to && (from != a.BodySize(i) || to != b.BodySize(j))) Emit(StoredSizeChanged{path, from, to});
    }

    // The bytes after the last children of a pair of containers, or after the forms,
    // once the children are compared.
    void CompareEnds(const Level& level) {
        if (!level.before.container) {
            // Without a form in both there is nothing for the bytes to follow.
            if (in_.beforeTree.Size() == 0 || in_.afterTree.Size() == 0) return;
            std::string step = StepText(in_.beforeTree, 0, 1);
            CompareLoose({&parents_, step}, LoosePlace::AfterForm, level.before.End(), level.after.End());
            return;
        }
        std::string step = std::move(parents_.back()); // the container's own
        parents_.pop_back();
        CompareLoose({&parents_, step}, LoosePlace::ContainerEnd, level.before.End(), level.after.End());
        parents_.push_back(std::move(step));
    }

    void CompareLoose(const ChunkPath& path, LoosePlace place, ByteRange a, ByteRange b) {
        if (a.size != b.size) {
            Emit(LooseBytesChanged{path, place, a.offset, a.size, b.offset, b.size, std::nullopt});
            return;
        }
        std::optional<std::uint64_t> first = bodies_.First(in_.before, a.offset, in_.after, b.offset, a.size);
        if (first) Emit(LooseBytesChanged{path, place, a.offset, a.size, b.offset, b.size, a.offset + *first});
    }

    void ComparePadding(const ChunkPath& path, std::uint32_t i, std::uint32_t j) {
        Padding from = in_.beforeTree.PadState(i);
        Padding to = in_.afterTree.PadState(j);
        if (from != to && from != Padding::NotNeeded && to != Padding::NotNeeded) { // odd in both
            Emit(PaddingChanged{path, from, to});
        } else if (from == Padding::NonZero && to == Padding::NonZero) {
            std::uint8_t fromByte = PadByte(in_.before, in_.beforeTree, i);
            std::uint8_t toByte = PadByte(in_.after, in_.afterTree, j);
            if (fromByte != toByte) Emit(PaddingChanged{path, from, to, fromByte, toByte});
        }
    }

    static std::uint8_t PadByte(ByteSource& source, const FileTree& tree, std::uint32_t i) {
        std::array<std::uint8_t, 1> pad{};
        source.ReadAt(tree.Offset(i) + ChunkHeaderSize + tree.BodySize(i), pad);
        return pad[0];
    }

    std::optional<std::uint64_t> CompareBodies(const ChunkPath& path, std::uint32_t i, std::uint32_t j, bool audio) {
        std::optional<std::uint64_t> first =
            bodies_.First(in_.before, in_.beforeTree.Offset(i) + ChunkHeaderSize, in_.after,
                          in_.afterTree.Offset(j) + ChunkHeaderSize, in_.beforeTree.BodySize(i));
        if (first) Emit(BytesDiffer{path, *first, audio});
        return first;
    }

    // Audio of one size is compared only when nothing needed to read it as the same
    // sound is missing or different.
    void CompareAudio(const ChunkPath& path, std::uint32_t i, std::uint32_t j) {
        AudioSkipped skipped = WhyNotCompared(i, j);
        if (skipped != AudioSkipped::No) {
            sink_.Add(AudioComparison{path, skipped, std::nullopt});
            return;
        }
        std::optional<std::uint64_t> first = CompareBodies(path, i, j, true);
        sink_.Add(AudioComparison{path, AudioSkipped::No, first});
    }

    AudioSkipped WhyNotCompared(std::uint32_t i, std::uint32_t j) const {
        const FileTree& a = in_.beforeTree;
        const FileTree& b = in_.afterTree;
        if (!options_.compareAudio) return AudioSkipped::NotAsked;
        if (a.StoredSize(i) != a.BodySize(i) || b.StoredSize(j) != b.BodySize(j)) return AudioSkipped::SizeUnknown;
        std::uint32_t fa = a.FormatOf(i);
        std::uint32_t fb = b.FormatOf(j);
        if (fa == FileTree::NoFormatNeeded && fb == FileTree::NoFormatNeeded) return AudioSkipped::No;
        if (fa == FileTree::None || fb == FileTree::None || fa == FileTree::NoFormatNeeded ||
            fb == FileTree::NoFormatNeeded) {
            return AudioSkipped::FormatUnknown;
        }
        if (!SameFields(a.FieldsOf(fa), b.FieldsOf(fb))) return AudioSkipped::FormatDiffers;
        return AudioSkipped::No;
    }

    // A file that ends inside its form, shorter than the other: the bytes the two have
    // in common compared, less the audio when it is not to be compared.
    void CheckTruncation() {
        const FileTree& a = in_.beforeTree;
        const FileTree& b = in_.afterTree;
        std::uint64_t lengthA = in_.before.Length();
        std::uint64_t lengthB = in_.after.Length();
        bool secondCut = b.cut && lengthB < lengthA;
        bool firstCut = a.cut && lengthA < lengthB;
        if (!secondCut && !firstCut) return;
        const FileTree& shorter = secondCut ? b : a;
        std::uint64_t common = std::min(lengthA, lengthB);
        std::optional<std::uint64_t> first;
        std::uint64_t at = 0; // compared up to here
        auto compareUpTo = [&](std::uint64_t end) {
            if (first || end <= at) return;
            first = bodies_.First(in_.before, at, in_.after, at, end - at);
            if (first) *first += at;
        };
        for (std::uint32_t n = 0; n < shorter.Size() && !options_.compareAudio; ++n) {
            if (!shorter.IsAudio(n)) continue;
            std::uint64_t body = shorter.Offset(n) + ChunkHeaderSize;
            compareUpTo(std::min(body, common));
            at = std::max(at, std::min(body + shorter.BodySize(n), common));
        }
        compareUpTo(common);
        std::string step = StepText(shorter, 0, 1);
        Emit(Truncated{{&parents_, step}, secondCut, secondCut ? lengthB : lengthA, secondCut ? lengthA : lengthB,
                       first, options_.compareAudio});
    }

    const DiffInput& in_;
    const DiffOptions& options_;
    DiffSink& sink_;
    BodyComparer bodies_;
    std::vector<std::uint8_t> scratch_;
    std::deque<Level> levels_;
    std::vector<std::string> parents_; // the steps of the containers of levels_ past the first
    bool found_ = false;
};

} // namespace

std::string ChunkPath::Text() const {
    std::size_t length = step.size();
    for (const std::string& parent : *parents) length += parent.size() + 1;
    std::string path;
    path.reserve(length);
    for (const std::string& parent : *parents) {
        path += parent;
        path += '/';
    }
    path += step;
    return path;
}

const ChunkPath& PathOf(const Difference& difference) {
    return std::visit([](const auto& kind) -> const ChunkPath& { return kind.path; }, difference);
}

bool DiffFiles(const DiffInput& input, const DiffOptions& options, DiffSink& sink) {
    return Differ(input, options, sink).Run();
}

std::optional<std::uint64_t> FirstDifference(ByteSource& a, std::uint64_t aOffset, ByteSource& b,
                                             std::uint64_t bOffset, std::uint64_t size) {
    return BodyComparer().First(a, aOffset, b, bOffset, size);
}

} // namespace marlith::structure
