// Short constructors of decoded fields, so a decoder reads as the list of its fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "structure/model.h"

namespace marlith::structure {

inline Field Unsigned(FieldName name, std::uint64_t value) { return {name, Value{value}}; }
inline Field Signed(FieldName name, std::int64_t value) { return {name, Value{value}}; }
inline Field Real(FieldName name, double value) { return {name, Value{value}}; }
inline Field Flag(FieldName name, bool value) { return {name, Value{value}}; }
inline Field Text(FieldName name, std::string value) { return {name, Value{std::move(value)}}; }
inline Field Record(FieldName name, Fields fields) { return {name, Value{std::move(fields)}}; }
inline Field Items(FieldName name, Value::List items) { return {name, Value{std::move(items)}}; }

// Fields moved into a list of their exact size: a braced list would copy each one, and
// growing one field at a time would move them all again.
template <typename... Each>
Fields FieldList(Each&&... fields) {
    Fields list;
    list.reserve(sizeof...(fields));
    (list.push_back(std::forward<Each>(fields)), ...);
    return list;
}

} // namespace marlith::structure
