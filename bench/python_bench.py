"""The Python module against the command line: see bench/python."""

import os
import struct
import subprocess
import sys
import tempfile
import time

from dask.distributed import Client, LocalCluster

import marlith
import marlith.dask

REPORT = os.environ["MARLITH_REPORT"]


def wave(data_size, data):
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16)
    body = b"WAVE" + fmt + b"data" + struct.pack("<I", data_size) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def main():
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for index in range(10000):
            path = os.path.join(folder, f"{index:05}.wav")
            with open(path, "wb") as file:
                file.write(wave(4000, bytes(400)) if index % 5 == 0 else wave(400, bytes(400)))
            paths.append(path)
        names = "".join(path + "\n" for path in paths).encode()

        def command_line(*options):
            subprocess.run([REPORT, "--check", "--files-from=-", *options], input=names,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

        def module():
            for path in paths:
                marlith.check(path)

        rows = []
        rows.append(("marlith.check loop", timed(module), "--check", timed(command_line), 1.5))
        with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            def on_dask():
                marlith.dask.check_paths(paths, client).compute()
            on_dask()  # the workers import the module once
            rows.append(("check_paths, 2 workers", timed(on_dask), "--check -j2",
                         timed(lambda: command_line("-j2")), 2.0))

    status = 0
    print(f"{'Python':<24} {'s':>7}   {'command line':<14} {'s':>7}  ratio  target")
    for name, seconds, line, line_seconds, target in rows:
        ratio = seconds / line_seconds
        verdict = "met" if ratio <= target else "MISSED"
        status |= verdict != "met"
        print(f"{name:<24} {seconds:7.3f}   {line:<14} {line_seconds:7.3f}  {ratio:5.2f}  {target}x {verdict}")
    sys.exit(status)


if __name__ == "__main__":
    main()
