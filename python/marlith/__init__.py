"""The structure of RIFF sound files (WAVE, RF64/BW64, DLS, SoundFont), in process.

walk(source)              the structure, with the keys of `marlith-report --json`
check(source)             the findings: offset, severity, code, message
report(source, raw=False) the report, as `marlith-report` shows it (bytes with raw=True)

`source` is a path (str or os.PathLike) or the file's bytes (bytes, bytearray,
memoryview). The walks release the GIL, so threads check files in parallel. A file
that cannot be opened raises the OSError open() would (FileNotFoundError,
PermissionError, IsADirectoryError...), with the errno and the path.
"""

import os
import warnings
from typing import Optional, Union

from . import _marlith
from ._marlith import check, walk

__all__ = ["NotRiffError", "ReportWarning", "check", "report", "walk"]

Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview]


class NotRiffError(ValueError):
    """report() of what is not a RIFF file: it has no report. (walk() and check() describe
    such a file: a `not-riff` finding.)"""

    def __init__(self, filename: Optional[str]) -> None:
        self.filename = filename
        super().__init__("not a RIFF file" + ("" if filename is None else f": {filename!r}"))


class ReportWarning(UserWarning):
    """report() of a file whose RIFF header gives a wrong length (the report is whole), or
    whose report grew past its size limit and was cut after its last whole line."""


def _name(source: Source) -> Optional[str]:
    if isinstance(source, (bytes, bytearray, memoryview)):
        return None
    return os.fsdecode(os.fspath(source))


def report(source: Source, raw: bool = False) -> Union[str, bytes]:
    """The report of a file (a path) or of bytes: str as `marlith-report` shows it (LF line
    ends, control characters as their pictures), or with raw=True the exact bytes of
    `marlith-report --raw`.

    What marlith-report notes on standard error comes as an exception or a warning:
    NotRiffError when it is not a RIFF file (marlith-report exits 1 with "Not a RIFF
    file!"), ReportWarning when the RIFF length is wrong ("RIFF length error!") or the
    report was cut at its size limit, 64 bytes per byte of the file plus 1 MiB ("Report
    too large!"; marlith-report exits 1). Raises OSError, as open() does, when the file
    cannot be opened.
    """
    text, header, cut = _marlith.report_with_notes(source, raw)
    if header == "not-riff":
        raise NotRiffError(_name(source))
    where = _name(source) or "the bytes"
    if header == "length-error":
        warnings.warn(ReportWarning(f"{where}: RIFF length error: the RIFF size does not fit the file"),
                      stacklevel=2)
    if cut:
        warnings.warn(ReportWarning(f"{where}: report too large: cut after its last whole line"),
                      stacklevel=2)
    return text
