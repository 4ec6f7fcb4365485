// The Python module: the structure view and the report of a file or of bytes, in
// process. Walks run with the GIL released, so threads checking files scale.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/terminal_text.h"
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

Input InputOf(const py::object& source) {
    Input input;
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
        py::buffer_info buffer = py::buffer(source).request();
        const auto* data = static_cast<const std::uint8_t*>(buffer.ptr);
        input.bytes.assign(data, data + buffer.size * buffer.itemsize);
        return input;
    }
    // str and os.PathLike alike, encoded as the file system wants them.
    py::object encoded = py::module_::import("os").attr("fsencode")(source);
    input.path = encoded.cast<std::string>();
    // The system would take the name as ending there and open another file.
    if (input.path->find('\0') != std::string::npos) throw py::value_error("embedded null byte in path");
    return input;
}

[[noreturn]] void RaiseCannotOpen(const std::string& path, const std::string& whyNot) {
    py::object name = py::module_::import("os").attr("fsdecode")(py::bytes(path));
    PyErr_SetObject(PyExc_OSError, py::make_tuple(py::none(), whyNot, name).ptr());
    throw py::error_already_set();
}

// The structure source of an input; raises OSError, naming the path, when it cannot
// be opened. Call with the GIL held.
structure::ByteSource OpenSource(const Input& input) {
    if (!input.path) return structure::ByteSource::FromMemory(input.bytes);
    std::string whyNot;
    std::optional<structure::ByteSource> source;
    {
        py::gil_scoped_release release;
        source = structure::ByteSource::OpenFile(*input.path, whyNot);
    }
    if (!source) RaiseCannotOpen(*input.path, whyNot);
    return std::move(*source);
}

py::object Walk(const py::object& source) {
    Input input = InputOf(source);
    structure::ByteSource bytes = OpenSource(input);
    std::string json;
    {
        py::gil_scoped_release release;
        structure::WriteFileJson(bytes, input.path.value_or(""),
                                 [&json](std::string_view text) { json.append(text); });
    }
    py::object document = py::module_::import("json").attr("loads")(py::bytes(json));
    // A buffer has no path: the key says None rather than an empty name.
    if (!input.path) document["path"] = py::none();
    return document;
}

py::list Check(const py::object& source) {
    Input input = InputOf(source);
    structure::ByteSource bytes = OpenSource(input);
    std::vector<structure::Finding> findings;
    {
        py::gil_scoped_release release;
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

py::object Report(const py::object& source, bool raw) {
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
        py::gil_scoped_release release;
        outcome = input.path ? ReadRiffFile(ctx, *input.path) : ReadRiffBytes(ctx, input.bytes);
    }
    if (!outcome.openError.empty()) RaiseCannotOpen(*input.path, outcome.openError);
    if (raw) return py::bytes(ctx.report.ReportText);
    return py::str(shown);
}

} // namespace

} // namespace marlith::python

PYBIND11_MODULE(_marlith, module) {
    using namespace marlith::python;
    module.doc() = "The structure of RIFF sound files (WAVE, RF64/BW64, DLS, SoundFont).";
    module.def("walk", &Walk, py::arg("source"),
               "The structure of a file (a path) or of bytes, as plain objects with the keys of\n"
               "`marlith-report --json`: format, path, length, root (the chunk tree) and findings.\n"
               "Raises OSError when the file cannot be opened.");
    module.def("check", &Check, py::arg("source"),
               "The findings of a file (a path) or of bytes: a list of dicts with offset,\n"
               "severity ('error', 'warning' or 'note'), code and message, in file order.\n"
               "Raises OSError when the file cannot be opened.");
    module.def("report", &Report, py::arg("source"), py::arg("raw") = false,
               "The report of a file (a path) or of bytes: str as `marlith-report` shows it\n"
               "(LF line ends, control characters as their pictures), or with raw=True the\n"
               "exact bytes of `marlith-report --raw`. Raises OSError when the file cannot\n"
               "be opened.");
}
