"""The structure of RIFF sound files (WAVE, RF64/BW64, DLS, SoundFont), in process.

walk(source)              the structure, with the keys of `marlith-report --json`
check(source)             the findings: offset, severity, code, message
report(source, raw=False) the report, as `marlith-report` shows it (bytes with raw=True)

`source` is a path (str or os.PathLike) or the file's bytes (bytes, bytearray,
memoryview). The walks release the GIL, so threads check files in parallel.
"""

from ._marlith import check, report, walk

__all__ = ["check", "report", "walk"]
