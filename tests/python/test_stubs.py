"""The type stubs against mypy --strict, as a typed caller uses the module."""

import os
import subprocess
import sys

import pytest

pytest.importorskip("mypy")

CALLER = """
import marlith

def show(path: str, raw: bool) -> None:
    either: str | bytes = marlith.report(path, raw=raw)
    text: str = marlith.report(path)
    data: bytes = marlith.report(path, raw=True)
    try:
        offsets = [finding["offset"] + 1 for finding in marlith.check(path)]
    except marlith.NotRiffError as error:
        name: str | None = error.filename
    print(either, text, data, offsets, name, marlith.walk(memoryview(data))["root"])
"""


def test_a_strict_caller_type_checks(tmp_path) -> None:
    caller = tmp_path / "caller.py"
    caller.write_text(CALLER)
    finished = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                               "--cache-dir", os.devnull, str(caller)],
                              check=False, capture_output=True, text=True,
                              env={**os.environ, "MYPYPATH": os.environ["PYTHONPATH"]})
    assert finished.returncode == 0, finished.stdout
