// Short constructors of decoded fields, so a decoder reads as the list of its fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "structure/model.h"

namespace marlith::structure {

// A name is a fixed string (Field::name), so it is taken as one, never as a std::string
// that would die first.
inline Field Unsigned(const char* name, std::uint64_t value) { return {name, Value{value}}; }
inline Field Signed(const char* name, std::int64_t value) { return {name, Value{value}}; }
inline Field Real(const char* name, double value) { return {name, Value{value}}; }
inline Field Flag(const char* name, bool value) { return {name, Value{value}}; }
inline Field Text(const char* name, std::string value) { return {name, Value{std::move(value)}}; }
inline Field Record(const char* name, Fields fields) { return {name, Value{std::move(fields)}}; }
inline Field Items(const char* name, Value::List items) { return {name, Value{std::move(items)}}; }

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
