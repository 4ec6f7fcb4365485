// Short constructors of decoded fields, so a decoder reads as the list of its fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "structure/model.h"

namespace marlith::structure {

inline Field Unsigned(std::string name, std::uint64_t value) { return {std::move(name), Value{value}}; }
inline Field Signed(std::string name, std::int64_t value) { return {std::move(name), Value{value}}; }
inline Field Real(std::string name, double value) { return {std::move(name), Value{value}}; }
inline Field Flag(std::string name, bool value) { return {std::move(name), Value{value}}; }
inline Field Text(std::string name, std::string value) { return {std::move(name), Value{std::move(value)}}; }
inline Field Record(std::string name, Fields fields) { return {std::move(name), Value{std::move(fields)}}; }
inline Field Items(std::string name, Value::List items) { return {std::move(name), Value{std::move(items)}}; }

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
