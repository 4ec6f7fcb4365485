// The Python module: the structure view and the report of a file or of bytes, in
// process. Walks run with the GIL released, so threads checking files scale.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/terminal_text.h"
#include "core/files/regular_file.h"
#include "python/json_objects.h"
#include "python/released_gil.h"
#include "report/walk.h"
#include "structure/byte_source.h"
#include "structure/findings.h"
#include "structure/json_writer.h"

namespace py = pybind11;

namespace marlith::python {

namespace {

// What to read: a path (kept as bytes, as the file system names it) or bytes held here.
struct Input {
    std::optional<std::string> path;
    std::vector<std::uint8_t> bytes;
};

py::object Checked(PyObject* object) {
    if (object == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

// The bytes of a buffer in C order, as bytes(view) gives them: a view with strides
// (view[::2], view[::-1]) has its items gathered, never read as if contiguous.
std::vector<std::uint8_t> BufferBytes(const py::object& source) {
    Py_buffer view;
    if (PyObject_GetBuffer(source.ptr(), &view, PyBUF_FULL_RO) != 0) throw py::error_already_set();
    struct Release {
        Py_buffer* view;
        ~Release() { PyBuffer_Release(view); }
    } release{&view};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(view.len));
    if (!bytes.empty() && PyBuffer_ToContiguous(bytes.data(), &view, view.len, 'C') != 0) {
        throw py::error_already_set();
    }
    return bytes;
}

Input InputOf(const py::object& source) {
    Input input;
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
        input.bytes = BufferBytes(source);
        return input;
    }
    // str and os.PathLike alike, encoded as the file system wants them.
    py::object encoded = py::module_::import("os").attr("fsencode")(source);
    input.path = encoded.cast<std::string>();
    // The system would take the name as ending there and open another file.
    if (input.path->find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return input;
}

// Raises the OSError open() would: OSError picks the subclass of the errno
// (FileNotFoundError, PermissionError, IsADirectoryError...), the file name is the
// path as os.fspath gives it. A file that is there but is no regular file has no errno.
[[noreturn]] void RaiseCannotOpen(const py::object& source, const OpenFailure& failure) {
    py::object errorNumber = failure.errorNumber != 0 ? py::object(py::int_(failure.errorNumber)) : py::none();
    py::object name = Checked(PyOS_FSPath(source.ptr()));
    py::object error = Checked(PyObject_CallFunctionObjArgs(PyExc_OSError, errorNumber.ptr(),
                                                            py::str(failure.whyNot).ptr(), name.ptr(), nullptr));
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

// The structure source of an input; raises OSError when it cannot be opened. Call
// with the GIL held.
structure::ByteSource OpenSource(const py::object& source, const Input& input) {
    if (!input.path) return structure::ByteSource::FromMemory(input.bytes);
    OpenFailure failure;
    std::optional<structure::ByteSource> opened;
    {
        ReleasedGil released;
        opened = structure::ByteSource::OpenFile(*input.path, failure);
    }
    if (!opened) RaiseCannotOpen(source, failure);
    return std::move(*opened);
}

py::object Walk(const py::object& source) {
    Input input = InputOf(source);
    structure::ByteSource bytes = OpenSource(source, input);
    std::string json;
    rapidjson::Document document;
    {
        ReleasedGil released;
        structure::WriteFileJson(bytes, input.path.value_or(""),
                                 [&json](std::string_view text) { json.append(text); });
        // Iterative: the depth of the chunk tree costs memory, not stack. In place:
        // the strings stay where they are in `json`.
        document.ParseInsitu<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(json.data());
    }
    if (document.HasParseError()) {
        throw std::runtime_error(std::string("the structure's JSON does not parse: ") +
                                 rapidjson::GetParseError_En(document.GetParseError()));
    }
    py::object objects = PythonObjectsOf(document);
    // A buffer has no path: the key says None rather than an empty name.
    if (!input.path) objects["path"] = py::none();
    return objects;
}

py::list Check(const py::object& source) {
    Input input = InputOf(source);
    structure::ByteSource bytes = OpenSource(source, input);
    std::vector<structure::Finding> findings;
    {
        ReleasedGil released;
        findings = structure::CollectFindings(bytes);
    }
    py::list list;
    for (const structure::Finding& finding : findings) {
        py::dict item;
        item["offset"] = finding.offset;
        item["severity"] = std::string(structure::SeverityName(finding.severity));
        item["code"] = finding.code;
        item["message"] = finding.message;
        list.append(item);
    }
    return list;
}

constexpr std::string_view HeaderName(RiffHeader header) {
    switch (header) {
    case RiffHeader::Good: return "good";
    case RiffHeader::LengthError: return "length-error";
    case RiffHeader::NotRiff: return "not-riff";
    }
    return "";
}

// The report and what marlith-report notes on standard error about it: the RIFF
// header ("good", "length-error", "not-riff") and whether the report was cut at its
// size limit. marlith.report makes an exception or warnings of the notes.
py::tuple ReportWithNotes(const py::object& source, bool raw) {
    Input input = InputOf(source);
    WalkContext ctx;
    // The terminal form takes each line as the walk hands it out, as marlith-report
    // does: a CR LF inside a line (from the file) is no line end.
    std::string shown;
    cli::TerminalForm terminal(cli::TextEncoding::Windows1252);
    if (!raw) {
        ctx.keepReportText = false;
        ctx.lineSink = [&](std::string_view line) { shown += terminal.Line(line); };
    }
    WalkOutcome outcome;
    {
        ReleasedGil released;
        outcome = input.path ? ReadRiffFile(ctx, *input.path) : ReadRiffBytes(ctx, input.bytes);
    }
    if (!outcome.openFailure.whyNot.empty()) RaiseCannotOpen(source, outcome.openFailure);
    py::object text = raw ? py::object(py::bytes(ctx.report.ReportText)) : py::object(py::str(shown));
    return py::make_tuple(text, HeaderName(outcome.header), outcome.reportTooLarge);
}

} // namespace

} // namespace marlith::python

PYBIND11_MODULE(_marlith, module) {
    using namespace marlith::python;
    module.doc() = "The structure of RIFF sound files (WAVE, RF64/BW64, DLS, SoundFont).";
    module.def("walk", &Walk, py::arg("source"),
               "The structure of a file (a path) or of bytes, as plain objects with the keys of\n"
               "`marlith-report --json`: format, path, length, root (the chunk tree) and findings.\n"
               "Raises OSError, as open() does, when the file cannot be opened.");
    module.def("check", &Check, py::arg("source"),
               "The findings of a file (a path) or of bytes: a list of dicts with offset,\n"
               "severity ('error', 'warning' or 'note'), code and message, in file order.\n"
               "Raises OSError, as open() does, when the file cannot be opened.");
    module.def("report_with_notes", &ReportWithNotes, py::arg("source"), py::arg("raw") = false,
               "The report of a file (a path) or of bytes, with marlith-report's notes on it:\n"
               "(text, header, cut), header 'good', 'length-error' or 'not-riff', cut True when\n"
               "the report was cut at its size limit. marlith.report raises or warns on them.\n"
               "Raises OSError when the file cannot be opened.");
}
