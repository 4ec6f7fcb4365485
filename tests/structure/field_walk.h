// The structure walk's chunks with their decoded fields, for tests of the form
// decoders: containers carry the fields Leave gave them, the form those of Finish.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "structure/finding_lookup.h"
#include "structure/text.h"
#include "structure/walk.h"
#include "structure/walk_into.h"
#include "support/riff_builder.h"

namespace marlith::test {

struct FieldChunk {
    std::string id;   // ChunkIdText
    std::string type; // empty for leaves
    std::uint64_t offset = 0;
    structure::Fields fields;
};

class FieldWalk : public structure::Visitor {
public:
    void Enter(const structure::Chunk& container) override {
        open_.push_back(chunks.size());
        Add(container);
    }
    void Leaf(const structure::Chunk& chunk) override { Add(chunk); }
    void Leave(const structure::Chunk& container) override {
        chunks[open_.back()].fields = container.fields;
        open_.pop_back();
    }
    void Report(const structure::Finding& finding) override { findings.push_back(finding); }

    // The `index`th chunk called `id` ("fmt ", or "LIST 'INFO'" for a list).
    const FieldChunk* Find(const std::string& id, int index = 0) const {
        for (const FieldChunk& chunk : chunks) {
            std::string name = chunk.type.empty() ? chunk.id : chunk.id + " '" + chunk.type + "'";
            if (name == id && index-- == 0) return &chunk;
        }
        return nullptr;
    }

    std::vector<FieldChunk> chunks;
    std::vector<structure::Finding> findings;

private:
    void Add(const structure::Chunk& chunk) {
        chunks.push_back({structure::ChunkIdText(chunk.id), chunk.type ? structure::ChunkIdText(*chunk.type) : "", chunk.offset,
                          chunk.fields});
    }
    std::vector<std::size_t> open_;
};

inline FieldWalk WalkFields(const Bytes& bytes) { return WalkBytesInto<FieldWalk>(bytes); }

inline FieldWalk WalkFieldsOf(const std::filesystem::path& path) { return WalkPathInto<FieldWalk>(path); }

// A value written compactly, to compare with one expected string: numbers as they
// are, texts in double quotes, lists in [], records in {} with name=value.
inline void Show(std::ostream& out, const structure::Value& value);

inline void Show(std::ostream& out, const structure::Fields& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out << ' ';
        out << fields[i].name.View() << '=';
        Show(out, fields[i].value);
    }
}

inline void Show(std::ostream& out, const structure::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out << (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::string>) {
                out << '"' << v << '"';
            } else if constexpr (std::is_same_v<T, structure::Value::List>) {
                out << '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i > 0) out << ", ";
                    Show(out, v[i]);
                }
                out << ']';
            } else if constexpr (std::is_same_v<T, structure::Value::Record>) {
                out << '{';
                Show(out, v);
                out << '}';
            } else {
                out << v;
            }
        },
        value.data);
}

inline std::string Shown(const structure::Fields& fields) {
    std::ostringstream out;
    Show(out, fields);
    return out.str();
}

// The fields of the `index`th chunk called `id`, shown; "(no chunk)" when it is missing.
inline std::string FieldsOf(const FieldWalk& walk, const std::string& id, int index = 0) {
    const FieldChunk* chunk = walk.Find(id, index);
    return chunk ? Shown(chunk->fields) : "(no chunk " + id + ")";
}

// One field of the `index`th chunk called `id`, shown as Show writes values.
inline std::string FieldOf(const FieldWalk& walk, const std::string& id, const std::string& name, int index = 0) {
    const FieldChunk* chunk = walk.Find(id, index);
    if (!chunk) return "(no chunk " + id + ")";
    for (const structure::Field& field : chunk->fields) {
        if (field.name != name) continue;
        std::ostringstream out;
        Show(out, field.value);
        return out.str();
    }
    return "(no field " + name + ")";
}

// A fixed-size text field: `text` then NULs up to `size`.
inline Bytes Padded(std::string_view text, std::size_t size) {
    Bytes bytes = Text(text);
    bytes.resize(size, 0);
    return bytes;
}

} // namespace marlith::test
