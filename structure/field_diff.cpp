/*
 * Compares two chunks' decoded fields and hands each difference to a DiffSink. FieldComparer
 * matches fields by name and descends through records and list items. A scalar that differs is one
 * change, except text that is long or spans lines, which is split into lines, aligned by hash with
 * Align and reported line by line. Each difference passes through Listed first: past
 * MaxFieldDifferences they are only counted, and Close hands out that count as one difference.
 * SameFields runs the same comparison into a sink that keeps nothing and only tells whether
 * anything differed.
 */
#include "structure/field_diff.h"

#include <cmath>
#include <functional>
#include <string_view>

#include "structure/alignment.h"

namespace marlith::structure {

namespace {

// Values of different kinds never match. Doubles match when equal or both NaN, so a NaN field
// against NaN is no change; lists and records never match here.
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

// A linear search returning the first field of that name, so a later field with the same name is
// never compared.
const Value* FieldNamed(const Fields& fields, std::string_view name) {
    for (const Field& field : fields) {
        if (field.name == name) return &field.value;
    }
    return nullptr;
}

// Text longer than LongText, or holding any line end, is compared line by line instead of whole.
bool IsLongText(std::string_view text) {
    return text.size() > LongText || text.find_first_of("\r\n") != std::string_view::npos;
}

// The lines of a text, without their ends (CR LF, LF or CR).
std::vector<std::string_view> Lines(std::string_view text) {
    // An empty text gives no lines, and a final line end adds no empty line: "a\r\nb\n" gives "a"
    // and "b", while "a\n\nb" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR followed by LF ends one line, not two; a lone CR or LF also ends one.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Lines are aligned on std::hash keys, so two lines with equal keys still have to be compared by
// text.
std::vector<std::uint64_t> LineKeys(const std::vector<std::string_view>& lines) {
    std::vector<std::uint64_t> keys;
    keys.reserve(lines.size());
    for (std::string_view line : lines) keys.push_back(std::hash<std::string_view>()(line));
    return keys;
}

// Compares two values field by field and item by item, handing out a difference for
// each leaf that changed.
// "CodingHistory", or a record's field after its record: "names.achSampleName".
std::string FieldPath(const std::string& prefix, std::string_view name) {
    // With an empty prefix the path is the bare name.
    std::string path = prefix;
    if (!path.empty()) path += '.';
    path += name;
    return path;
}

class FieldComparer {
public:
    FieldComparer(const ChunkPath& path, DiffSink& sink) : path_(path), sink_(sink) {}

    // Fields of a are walked in their order, each matched by name in b; fields found only in b
    // come afterwards, as added.
    void CompareFields(const std::string& prefix, const Fields& a, const Fields& b) {
        for (const Field& field : a) {
            std::string name = FieldPath(prefix, field.name);
            if (const Value* other = FieldNamed(b, field.name)) {
                Compare(name, field.value, *other);
            } else if (Listed()) {
                sink_.Add(FieldRemoved{.path = path_, .field = std::move(name), .value = field.value});
            }
        }
        for (const Field& field : b) {
            if (!FieldNamed(a, field.name) && Listed()) {
                std::string name = FieldPath(prefix, field.name);
                sink_.Add(FieldAdded{.path = path_, .field = std::move(name), .value = field.value});
            }
        }
    }

    // Differences past the listed ones, as one.
    void Close() {
        // Nothing is added when every difference was listed.
        if (more_ > 0) sink_.Add(MoreFieldDifferences{.path = path_, .count = more_});
    }

    // Unlisted differences count too, so a comparison past the limit still reports a change.
    bool Changed() const { return listed_ + more_ > 0; }

private:
    void Compare(const std::string& name, const Value& a, const Value& b) {
        const auto* listA = std::get_if<Value::List>(&a.data);
        const auto* listB = std::get_if<Value::List>(&b.data);
        // Lists are compared index by index, not aligned: one item inserted at the front shows as
        // a change at each shared index plus one item added at the end.
        if (listA && listB) {
            std::size_t common = std::min(listA->size(), listB->size());
            for (std::size_t i = 0; i < common; ++i) Compare(Item(name, i), (*listA)[i], (*listB)[i]);
            for (std::size_t i = common; i < listA->size(); ++i) {
                if (Listed()) sink_.Add(FieldRemoved{.path = path_, .field = Item(name, i), .value = (*listA)[i]});
            }
            for (std::size_t i = common; i < listB->size(); ++i) {
                if (Listed()) sink_.Add(FieldAdded{.path = path_, .field = Item(name, i), .value = (*listB)[i]});
            }
            return;
        }
        const auto* recordA = std::get_if<Value::Record>(&a.data);
        const auto* recordB = std::get_if<Value::Record>(&b.data);
        // A record's fields are compared with this field's path as their prefix.
        if (recordA && recordB) {
            CompareFields(name, *recordA, *recordB);
            return;
        }
        if (SameScalar(a, b)) return;
        const auto* textA = std::get_if<std::string>(&a.data);
        const auto* textB = std::get_if<std::string>(&b.data);
        // Line comparison is used when either side is long. Values of different kinds, such as a
        // list against a number, fall through to a single FieldChanged.
        if (textA && textB && (IsLongText(*textA) || IsLongText(*textB))) {
            CompareLines(name, *textA, *textB);
            return;
        }
        if (Listed()) sink_.Add(FieldChanged{.path = path_, .field = name, .before = a, .after = b});
    }

    // The lines of two texts lined up; lines removed and added between two lines in
    // common are paired in order as changed lines.
    void CompareLines(const std::string& name, std::string_view a, std::string_view b) {
        std::vector<std::string_view> linesA = Lines(a);
        std::vector<std::string_view> linesB = Lines(b);
        std::vector<std::uint64_t> keysA = LineKeys(linesA);
        std::vector<std::uint64_t> keysB = LineKeys(linesB);
        ChangeRuns runs([&](const std::vector<std::uint32_t>& removed, const std::vector<std::uint32_t>& added) {
            std::size_t pairs = std::min(removed.size(), added.size());
            for (std::size_t i = 0; i < pairs; ++i) Changed(name, linesA, removed[i], linesB, added[i]);
            for (std::size_t i = pairs; i < removed.size(); ++i) {
                if (Listed()) {
                    sink_.Add(LineRemoved{.path = path_, .field = name, .line = removed[i] + 1ULL,
                                          .text = std::string(linesA[removed[i]])});
                }
            }
            for (std::size_t i = pairs; i < added.size(); ++i) {
                if (Listed()) {
                    sink_.Add(LineAdded{.path = path_, .field = name, .line = added[i] + 1ULL,
                                        .text = std::string(linesB[added[i]])});
                }
            }
        });
        // Align sees only the keys; the indices of each step lead back into linesA and linesB for
        // the text.
        Align(
            static_cast<std::uint32_t>(keysA.size()), [&keysA](std::uint32_t i) { return keysA[i]; },
            static_cast<std::uint32_t>(keysB.size()), [&keysB](std::uint32_t j) { return keysB[j]; })
            .ForEach(static_cast<std::uint32_t>(linesA.size()), static_cast<std::uint32_t>(linesB.size()),
                     [&](AlignedStep step) {
                         // Keys are hashes: a pair of different lines is a change.
                         if (runs.Take(step) && linesA[step.before] != linesB[step.after]) {
                             Changed(name, linesA, step.before, linesB, step.after);
                         }
                     });
        runs.End();
    }

    void Changed(const std::string& name, const std::vector<std::string_view>& linesA, std::uint32_t i,
                 const std::vector<std::string_view>& linesB, std::uint32_t j) {
        // Listed comes first, so lines past the limit are counted without copying their text.
        if (!Listed()) return;
        sink_.Add(LineChanged{.path = path_, .field = name, .beforeLine = i + 1ULL, .afterLine = j + 1ULL,
                              .before = std::string(linesA[i]), .after = std::string(linesB[j])});
    }

    // An item's path is its list's path with an index counted from 0, as "name[2]".
    static std::string Item(const std::string& name, std::size_t i) { return name + "[" + std::to_string(i) + "]"; }

    // Counts one more field difference and tells whether it is listed: past
    // MaxFieldDifferences it is only counted, its values not copied.
    bool Listed() {
        // With a limit of 3, the first three differences are listed, and the fourth and every
        // later one only raise more_, which Close reports.
        if (listed_ == MaxFieldDifferences) {
            ++more_;
            return false;
        }
        ++listed_;
        return true;
    }

    const ChunkPath& path_;
    DiffSink& sink_;
    std::size_t listed_ = 0;
    std::uint64_t more_ = 0;
};

} // namespace

// Returns true when anything differed, whether listed or only counted.
bool CompareFields(const ChunkPath& path, const Fields& before, const Fields& after, DiffSink& sink) {
    FieldComparer comparer(path, sink);
    comparer.CompareFields("", before, after);
    comparer.Close();
    return comparer.Changed();
}

namespace {

// Counts differences without keeping any.
class CountingSink : public DiffSink {
public:
    // A difference only sets found, so Full is true from the first one on; audio comparisons are
    // ignored.
    void Add(const Difference&) override { found = true; }
    void Add(const AudioComparison&) override {}
    bool Full() const override { return found; }
    bool found = false;
};

} // namespace

bool SameFields(const Fields& before, const Fields& after) {
    CountingSink sink;
    std::vector<std::string> none;
    // The path is empty because nothing is kept, and Close is skipped because Changed already
    // includes the unlisted count.
    const ChunkPath path{&none, {}};
    FieldComparer comparer(path, sink);
    comparer.CompareFields("", before, after);
    return !comparer.Changed();
}

} // namespace marlith::structure
