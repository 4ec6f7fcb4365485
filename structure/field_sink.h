// Where a decoder puts a leaf's fields, one by one in their order: into the chunk's
// list, for the views that keep fields, or straight into the output of a writer that
// puts them out as they come, so that no list is built to be thrown away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "structure/fields/field_values.h"
#include "structure/model.h"

namespace marlith::structure {

class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void Add(Field field) = 0;
    // The shapes most fields have, which a writer may put out without a Field made.
    virtual void Unsigned(FieldName name, std::uint64_t value) { Add(structure::Unsigned(name, value)); }
    virtual void Text(FieldName name, std::string_view utf8) { Add(structure::Text(name, std::string(utf8))); }
    // A text made for the field is moved into a list, not copied: it may be a megabyte.
    virtual void Text(FieldName name, std::string&& utf8) { Add(structure::Text(name, std::move(utf8))); }
    void Text(FieldName name, const char* utf8) { Text(name, std::string_view(utf8)); }

protected:
    FieldSink() = default;
    FieldSink(const FieldSink&) = default;
    FieldSink& operator=(const FieldSink&) = default;
};

// The fields kept in a list.
class FieldCollector final : public FieldSink {
public:
    explicit FieldCollector(Fields& into) : into_(into) {}
    using FieldSink::Text;
    void Add(Field field) override { into_.push_back(std::move(field)); }
    // A text made where it is kept: a short text moved is a short text copied.
    void Text(FieldName name, std::string_view utf8) override {
        Field& field = into_.emplace_back();
        field.name = name;
        field.value.data.emplace<std::string>(utf8);
    }

private:
    Fields& into_;
};

} // namespace marlith::structure
