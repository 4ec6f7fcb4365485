"""The Python module against the command line it mirrors."""

import array
import contextlib
import json
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import warnings
from typing import Iterator

import marlith

REPORT = os.environ["MARLITH_REPORT"]


def chunk(chunk_id: bytes, body: bytes) -> bytes:
    padded = body + (b"\0" if len(body) % 2 else b"")
    return chunk_id + struct.pack("<I", len(body)) + padded


def wave(*chunks: bytes) -> bytes:
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


FMT = chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, 8000, 16000, 2, 16))
GOOD = wave(FMT, chunk(b"data", bytes(8)), chunk(b"LIST", b"INFO" + chunk(b"INAM", "Caf\xe9".encode("cp1252"))),
            chunk(b"note", b"two\r\nlines"))
# data claims 1,000 bytes; the file ends 4 bytes after its header.
TRUNCATED = b"RIFF" + struct.pack("<I", 1036) + b"WAVE" + FMT + b"data" + struct.pack("<I", 1000) + bytes(4)
# Fields of every JSON kind: a float, a NaN (null), a list of objects, escaped text.
VALUES = wave(FMT, chunk(b"acid", struct.pack("<IHHfIHHf", 1, 60, 0, 0.0, 4, 4, 4, -0.1)),
              chunk(b"PEAK", struct.pack("<IIfI", 1, 7, float("nan"), 3)), chunk(b"data", bytes(8)),
              chunk(b"LIST", b"INFO" + chunk(b"ICMT", b"a\x01\xe2\x80\xa8b\x85")))


def nested_lists(depth: int) -> bytes:
    """A form holding `depth` LISTs, each inside the one before."""
    body = b"".join(b"LIST" + struct.pack("<I", 12 * (depth - level) - 8) + b"nest" for level in range(depth))
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"WAVE" + body


def run(*arguments: str) -> bytes:
    return subprocess.run([REPORT, *arguments], check=False, capture_output=True).stdout


@contextlib.contextmanager
def deeper_recursion() -> Iterator[None]:
    """For json.loads and ==, which recurse once a level of nesting."""
    limit = sys.getrecursionlimit()
    sys.setrecursionlimit(limit + 10000)
    try:
        yield
    finally:
        sys.setrecursionlimit(limit)


class Module(unittest.TestCase):
    def setUp(self) -> None:
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name: str, data: bytes) -> str:
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def test_walk_has_the_keys_and_values_of_json(self) -> None:
        for name, data in [("good.wav", GOOD), ("truncated.wav", TRUNCATED), ("values.wav", VALUES)]:
            with self.subTest(name):
                path = self.write(name, data)
                self.assertEqual(marlith.walk(path), json.loads(run("--json", path)))
                from_bytes = marlith.walk(data)
                self.assertIsNone(from_bytes["path"])
                self.assertEqual(from_bytes["root"], marlith.walk(path)["root"])

    def test_walk_takes_any_nesting(self) -> None:
        path = self.write("deep.wav", nested_lists(3000))
        tree = marlith.walk(path)  # beyond json.loads at Python's recursion limit
        depth, chunk = 0, tree["root"]
        while chunk.get("chunks"):
            depth, chunk = depth + 1, chunk["chunks"][0]
        self.assertEqual((depth, chunk["offset"]), (3000, 12 * 3000))
        with deeper_recursion():
            self.assertTrue(tree == json.loads(run("--json", path)))

    def test_buffers_are_read_as_their_bytes(self) -> None:
        """Each view is read as view.tobytes(): strides, direction and item size kept."""
        def spread(data: bytes, step: int) -> bytes:
            return bytes(byte for item in data for byte in (item, *bytes(step - 1)))

        views = {
            "every second byte": memoryview(spread(TRUNCATED, 2))[::2],
            "every third, of a bytearray": memoryview(bytearray(spread(TRUNCATED, 3)))[::3],
            "backwards": memoryview(TRUNCATED[::-1])[::-1],
            "16-bit items": memoryview(array.array("H", TRUNCATED)),
        }
        for what, view in views.items():
            with self.subTest(what), warnings.catch_warnings():
                warnings.simplefilter("ignore", marlith.ReportWarning)  # TRUNCATED's RIFF length
                self.assertEqual(view.tobytes(), TRUNCATED)
                self.assertEqual(marlith.check(view), marlith.check(TRUNCATED))
                self.assertEqual(marlith.walk(view), marlith.walk(TRUNCATED))
                self.assertEqual(marlith.report(view, raw=True), marlith.report(TRUNCATED, raw=True))
        # Read the old way, backwards from its start, this walked off the front of memory.
        large = bytes(1 << 24)
        self.assertEqual(marlith.check(memoryview(large)[::-1]), marlith.check(large))

    def test_check_gives_the_findings_of_check(self) -> None:
        path = self.write("truncated.wav", TRUNCATED)
        findings = marlith.check(path)
        self.assertIn({"offset": 36, "severity": "error", "code": "chunk-truncated",
                       "message": findings[1]["message"]}, findings)
        lines = run("--check", path).decode().splitlines()
        shown = [f"{path}: {f['offset']}: {f['severity']}: {f['code']}: {f['message']}" for f in findings]
        self.assertEqual(shown, lines[: len(shown)])
        self.assertEqual(marlith.check(GOOD), [])
        self.assertEqual(marlith.check(bytearray(TRUNCATED)), findings)

    def test_report_is_the_command_lines(self) -> None:
        path = self.write("good.wav", GOOD)
        self.assertEqual(marlith.report(path, raw=True), run("--raw", path))
        self.assertEqual(marlith.report(memoryview(GOOD), raw=True), run("--raw", path))
        self.assertEqual(marlith.report(path), run(path).decode())
        self.assertIn("\"Caf\u00e9\"", marlith.report(GOOD))

    def test_report_raises_or_warns_as_the_command_line_notes(self) -> None:
        # marlith-report exits 1 and writes nothing but its note.
        for what, data in [("not RIFF", b"RIFX" + bytes(40)), ("empty", b""), ("RF64", b"RF64" + GOOD[4:])]:
            with self.subTest(what):
                path = self.write("x.wav", data)
                with self.assertRaises(marlith.NotRiffError) as raised:
                    marlith.report(path)
                self.assertEqual(raised.exception.filename, path)
                with self.assertRaises(ValueError):
                    marlith.report(data, raw=True)
                finished = subprocess.run([REPORT, path], check=False, capture_output=True)
                self.assertEqual((finished.returncode, finished.stdout), (1, b""))
        # marlith-report writes the report, then its note on standard error.
        wrong_length = b"RIFF" + struct.pack("<I", 99) + GOOD[8:]
        for what, data, note in [("wrong length", wrong_length, "RIFF length error"),
                                 ("too large", nested_lists(700), "report too large")]:
            with self.subTest(what):
                path = self.write("x.wav", data)
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    text = marlith.report(path)
                self.assertEqual([type(w.message) for w in caught], [marlith.ReportWarning])
                self.assertIn(f"{path}: {note}", str(caught[0].message))
                self.assertEqual(caught[0].filename, __file__)
                self.assertEqual(text, run(path).decode())
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            self.assertEqual(marlith.report(GOOD, raw=True), run("--raw", self.write("good.wav", GOOD)))

    def test_what_cannot_be_opened_raises_what_open_raises(self) -> None:
        plain = self.write("plain.wav", GOOD)
        loop = os.path.join(self.dir.name, "loop.wav")
        os.symlink(loop, loop)
        locked = self.write("locked.wav", GOOD)
        os.chmod(locked, 0)
        paths = [os.path.join(self.dir.name, "missing.wav"), pathlib.Path(self.dir.name, "missing.wav"),
                 self.dir.name, loop, os.path.join(plain, "x.wav")]
        if os.geteuid() != 0:  # root opens it all the same
            paths.append(locked)
        for path in paths:
            with self.assertRaises(OSError) as opening:
                open(path, "rb")
            expected = opening.exception
            for function in (marlith.walk, marlith.check, marlith.report):
                with self.subTest(path=path, function=function.__name__):
                    with self.assertRaises(OSError) as raised:
                        function(path)
                    error = raised.exception
                    self.assertIs(type(error), type(expected))
                    self.assertEqual((error.errno, error.strerror, error.filename),
                                     (expected.errno, expected.strerror, expected.filename))

    def test_what_is_no_regular_file_raises_oserror_without_errno(self) -> None:
        fifo = os.path.join(self.dir.name, "fifo.wav")
        os.mkfifo(fifo)
        for function in (marlith.walk, marlith.check, marlith.report):
            with self.subTest(function.__name__):
                with self.assertRaises(OSError) as raised:
                    function(fifo)
                self.assertIs(type(raised.exception), OSError)
                self.assertEqual((raised.exception.errno, raised.exception.strerror, raised.exception.filename),
                                 (None, "Not a regular file", fifo))

    def test_what_names_no_path_raises_valueerror_or_typeerror(self) -> None:
        with self.assertRaises(ValueError):
            marlith.walk("good.wav\0other")
        with self.assertRaises(TypeError):
            marlith.walk(42)

    def test_threads_walk_at_once(self) -> None:
        path = self.write("good.wav", GOOD)
        expected = marlith.walk(path)
        results = []

        def work() -> None:
            for _ in range(50):
                results.append(marlith.walk(path) == expected)

        threads = [threading.Thread(target=work) for _ in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(results, [True] * 200)

    def test_interpreter_exits_with_daemon_threads_inside(self) -> None:
        # Python ends a daemon thread that asks for the GIL back at exit: it must not take
        # the process down with it. The threads spend most of their time without the GIL.
        script = """if True:
            import struct, threading, time
            import marlith
            data = b"RIFF" + struct.pack("<I", 800004) + b"WAVE" + (b"abcd" + bytes(4)) * 100000
            def loop(function):
                while True:
                    function(data)
            for function in (marlith.check, marlith.walk, marlith.report, marlith.check):
                threading.Thread(target=loop, args=(function,), daemon=True).start()
            time.sleep(0.2)
        """
        for _ in range(3):
            finished = subprocess.run([sys.executable, "-c", script], check=False, capture_output=True,
                                      timeout=60)
            self.assertEqual((finished.returncode, finished.stderr), (0, b""))


if __name__ == "__main__":
    unittest.main()
