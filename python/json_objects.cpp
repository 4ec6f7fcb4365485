#include "python/json_objects.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace py = pybind11;

namespace marlith::python {

namespace {

py::object Steal(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

std::string_view ViewOf(const rapidjson::Value& text) { return {text.GetString(), text.GetStringLength()}; }

// Decoded as json.loads decodes the bytes it is given.
py::object Text(std::string_view text) {
    return Steal(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass"));
}

// A scalar whole; a container empty, filled in by the caller.
py::object Start(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType: return py::none();
    case rapidjson::kFalseType: return py::bool_(false);
    case rapidjson::kTrueType: return py::bool_(true);
    case rapidjson::kStringType: return Text(ViewOf(value));
    case rapidjson::kObjectType: return Steal(PyDict_New());
    case rapidjson::kArrayType: return Steal(PyList_New(value.Size()));
    case rapidjson::kNumberType: break;
    }
    if (value.IsUint64()) return Steal(PyLong_FromUnsignedLongLong(value.GetUint64()));
    if (value.IsInt64()) return Steal(PyLong_FromLongLong(value.GetInt64()));
    return Steal(PyFloat_FromDouble(value.GetDouble()));
}

bool IsContainer(const rapidjson::Value& value) { return value.IsArray() || value.IsObject(); }

// A container being filled: its next member or item, and the Python object, which
// its parent (or the caller, for the root) holds.
struct Filling {
    const rapidjson::Value* value;
    rapidjson::SizeType next;
    PyObject* object;
};

// The cyclic collector would scan the growing tree again and again and find nothing
// to free (it holds no cycles), which costs as much as building it. The GIL is held
// throughout, so no other thread sees the collector off.
class CollectorPaused {
public:
    CollectorPaused() : wasEnabled_(PyGC_Disable() != 0) {}
    ~CollectorPaused() {
        if (wasEnabled_) PyGC_Enable();
    }
    CollectorPaused(const CollectorPaused&) = delete;
    CollectorPaused& operator=(const CollectorPaused&) = delete;

private:
    bool wasEnabled_;
};

} // namespace

py::object PythonObjectsOf(const rapidjson::Value& document) {
    CollectorPaused paused;
    py::object root = Start(document);
    std::vector<Filling> stack;
    if (IsContainer(document)) stack.push_back({&document, 0, root.ptr()});
    // A chunk tree repeats a few keys many times: each becomes one str, as json.loads
    // shares them too.
    std::unordered_map<std::string_view, py::object> keys;
    while (!stack.empty()) {
        Filling& top = stack.back();
        const rapidjson::Value& container = *top.value;
        PyObject* parent = top.object;
        rapidjson::SizeType index = top.next++;
        const rapidjson::Value* child = nullptr;
        PyObject* childObject = nullptr;
        if (container.IsArray()) {
            if (index == container.Size()) {
                stack.pop_back();
                continue;
            }
            child = &container[index];
            childObject = Start(*child).release().ptr();
            PyList_SET_ITEM(parent, index, childObject); // the list takes the reference
        } else {
            if (index == container.MemberCount()) {
                stack.pop_back();
                continue;
            }
            const auto& member = container.MemberBegin()[index];
            auto [key, isNew] = keys.try_emplace(ViewOf(member.name));
            if (isNew) key->second = Text(key->first);
            child = &member.value;
            py::object value = Start(*child);
            if (PyDict_SetItem(parent, key->second.ptr(), value.ptr()) != 0) throw py::error_already_set();
            childObject = value.ptr(); // now held by the dict as well
        }
        if (IsContainer(*child)) stack.push_back({child, 0, childObject});
    }
    return root;
}

} // namespace marlith::python
