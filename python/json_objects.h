// A parsed JSON document as the Python objects json.loads gives for it: dict, list,
// str, int, float, bool and None. Built with a stack of its own, so that nesting is
// limited by memory only, not by Python's recursion limit. Call with the GIL held.
#pragma once

#include <pybind11/pybind11.h>

#include <rapidjson/document.h>

namespace marlith::python {

pybind11::object PythonObjectsOf(const rapidjson::Value& document);

} // namespace marlith::python
