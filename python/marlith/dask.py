"""Checking a collection on Dask: one row per finding, and one row per clean file.

    from dask.distributed import Client, LocalCluster
    import marlith.dask

    client = Client(LocalCluster(n_workers=2))   # or Client("tcp://scheduler:8786")
    findings = marlith.dask.check_paths(paths, client).compute()

Each task checks a few thousand files, so that scheduling costs little beside the
checks. Every worker needs the marlith module and the files under the same paths.
"""

from __future__ import annotations

import os
from typing import Any, Iterable, Optional, Union

import dask
import dask.dataframe as dd
import pandas as pd

from ._marlith import check

FILES_PER_TASK = 2000

# A clean file's row has no offset, severity, code or message.
COLUMNS = {"path": "object", "offset": "Int64", "severity": "object", "code": "object",
           "message": "object"}

PathName = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def check_paths(paths: Iterable[PathName], client: Optional[Any] = None,
                files_per_task: int = FILES_PER_TASK) -> dd.DataFrame:
    """The findings of every file in `paths` as a dask DataFrame with the columns
    path, offset, severity, code and message, in the order of `paths`.

    A file that cannot be opened gets a `cannot-open` error, as on the command line; so
    does a path that cannot name a file at all (one holding a NUL byte).
    With a `client` the work starts on its cluster at once (the frame is persisted
    there); without one it runs when the frame is computed, on the default scheduler.
    """
    if files_per_task < 1:
        raise ValueError("files_per_task must be at least 1")
    names = [os.fsdecode(os.fspath(path)) for path in paths]
    threads = 1 if client is None else _threads(client)
    groups = _groups(names, files_per_task, threads)
    if not groups:
        return dd.from_pandas(_frame([]), npartitions=1)
    tasks = [dask.delayed(_check_files, pure=True)(group) for group in groups]
    frame = dd.from_delayed(tasks, meta=_frame([]), verify_meta=False)
    return client.persist(frame) if client is not None else frame


def _threads(client: Any) -> int:
    workers = client.scheduler_info()["workers"].values()
    return max(1, sum(worker["nthreads"] for worker in workers))


def _groups(names: list[str], files_per_task: int, threads: int) -> list[list[str]]:
    """`names` in groups of equal size, at most `files_per_task`, as many as a multiple
    of `threads` where there are names enough, so that no thread is left waiting on
    another's last task."""
    tasks = -(-len(names) // files_per_task)
    tasks = -(-tasks // threads) * threads
    size = max(1, -(-len(names) // tasks)) if tasks else 1
    return [names[start:start + size] for start in range(0, len(names), size)]


def _check_files(names: list[str]) -> pd.DataFrame:
    rows = []
    for name in names:
        try:
            findings = check(name)
        except OSError as error:
            findings = [_cannot_open(error.strerror)]
        except ValueError as error:
            # A name no system call can take: an embedded NUL, or text the file system
            # encoding cannot write.
            findings = [_cannot_open(str(error))]
        if not findings:
            rows.append((name, None, None, None, None))
        rows.extend((name, f["offset"], f["severity"], f["code"], f["message"]) for f in findings)
    return _frame(rows)


def _cannot_open(why: str) -> dict[str, Any]:
    return {"offset": 0, "severity": "error", "code": "cannot-open", "message": f"cannot open the file: {why}"}


def _frame(rows: list[tuple]) -> pd.DataFrame:
    return pd.DataFrame.from_records(rows, columns=list(COLUMNS)).astype(COLUMNS)
