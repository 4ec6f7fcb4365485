"""The Python module against the command line it mirrors."""

import json
import os
import struct
import subprocess
import tempfile
import threading
import unittest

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


def run(*arguments: str) -> bytes:
    return subprocess.run([REPORT, *arguments], check=False, capture_output=True).stdout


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
        for name, data in [("good.wav", GOOD), ("truncated.wav", TRUNCATED)]:
            with self.subTest(name):
                path = self.write(name, data)
                self.assertEqual(marlith.walk(path), json.loads(run("--json", path)))
                from_bytes = marlith.walk(data)
                self.assertIsNone(from_bytes["path"])
                self.assertEqual(from_bytes["root"], marlith.walk(path)["root"])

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

    def test_what_cannot_be_opened_raises_oserror_with_the_path(self) -> None:
        missing = os.path.join(self.dir.name, "missing.wav")
        for function in (marlith.walk, marlith.check, marlith.report):
            with self.subTest(function.__name__):
                with self.assertRaises(OSError) as raised:
                    function(missing)
                self.assertEqual(raised.exception.filename, missing)
                self.assertEqual(raised.exception.strerror, "No such file or directory")
        with self.assertRaises(OSError) as raised:
            marlith.check(self.dir.name)
        self.assertEqual(raised.exception.strerror, "Is a directory")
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


if __name__ == "__main__":
    unittest.main()
