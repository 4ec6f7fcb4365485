"""check_paths on a two-worker cluster against `marlith-report --check -r`."""

import os
import pathlib
import struct
import subprocess
from typing import Any

import pytest
from dask.distributed import Client, LocalCluster

import marlith.dask

REPORT = os.environ["MARLITH_REPORT"]


def wave(data_size: int, data: bytes) -> bytes:
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16)
    body = b"WAVE" + fmt + b"data" + struct.pack("<I", data_size) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


# Clean, cut short, not RIFF at all, empty, and with a form size too large.
KINDS = [wave(8, bytes(8)), wave(1000, bytes(1000))[:52], b"not a riff file", b"",
         b"RIFF" + struct.pack("<I", 999) + wave(2, bytes(2))[8:]]


@pytest.fixture(scope="module")
def collection(tmp_path_factory: pytest.TempPathFactory) -> list[str]:
    root = tmp_path_factory.mktemp("collection")
    paths = []
    for index in range(2000):
        folder = root / f"take{index // 100:02}"
        folder.mkdir(exist_ok=True)
        path = folder / f"{index:04}.wav"
        path.write_bytes(KINDS[index % len(KINDS)])
        paths.append(str(path))
    return paths


@pytest.fixture(scope="module")
def client() -> Client:
    with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster:
        with Client(cluster) as connected:
            yield connected


def command_line_findings(folder: str) -> list[tuple]:
    lines = subprocess.run([REPORT, "--check", "-r", folder], capture_output=True, check=False,
                           text=True).stdout.splitlines()
    findings = []
    for line in lines:
        path, offset, severity, code, message = line.split(": ", 4)
        findings.append((path, int(offset), severity, code, message))
    return sorted(findings)


def test_findings_are_the_command_lines(collection: list[str], client: Client) -> None:
    frame = marlith.dask.check_paths(collection, client, files_per_task=500)
    assert frame.npartitions == 4
    rows = frame.compute()
    found = rows.dropna(subset=["code"])
    assert sorted(found.itertuples(index=False, name=None)) == \
        command_line_findings(os.path.dirname(os.path.dirname(collection[0])))
    clean = rows[rows["code"].isna()]
    assert list(clean["path"]) == collection[::len(KINDS)]
    assert clean["offset"].isna().all()


def test_what_cannot_be_opened_is_a_finding(tmp_path) -> None:
    missing = tmp_path / "missing.wav"
    rows = marlith.dask.check_paths([missing, str(tmp_path)]).compute()
    assert list(rows["code"]) == ["cannot-open", "cannot-open"]
    assert list(rows["message"]) == ["cannot open the file: No such file or directory",
                                     "cannot open the file: Is a directory"]
    assert list(rows["path"]) == [str(missing), str(tmp_path)]


def test_a_path_no_file_can_have_is_a_finding(tmp_path) -> None:
    good = tmp_path / "good.wav"
    good.write_bytes(KINDS[0])
    paths = [str(good), str(tmp_path / "bad\0name.wav"), str(tmp_path / "x.wav")]
    rows = marlith.dask.check_paths(paths).compute()
    assert list(rows["path"]) == paths
    assert list(rows["code"].fillna("")) == ["", "cannot-open", "cannot-open"]
    assert list(rows["message"])[1:] == ["cannot open the file: embedded null byte",
                                         "cannot open the file: No such file or directory"]


def test_the_readmes_recipe_reads_names_that_are_not_utf8(tmp_path, monkeypatch) -> None:
    readme = pathlib.Path(__file__).parents[2] / "README.md"
    recipe = [line for line in readme.read_text().splitlines() if line.startswith("paths = ")]
    assert len(recipe) == 1
    latin1 = os.fsencode(tmp_path) + b"/take-\xe9t\xe9.wav"
    pathlib.Path(os.fsdecode(latin1)).write_bytes(KINDS[0])
    (tmp_path / "takes.txt").write_bytes(latin1 + b"\n")
    monkeypatch.chdir(tmp_path)
    names: dict[str, Any] = {}
    exec(recipe[0], names)
    assert names["paths"] == [os.fsdecode(latin1)]
    rows = marlith.dask.check_paths(names["paths"]).compute()
    assert list(rows["path"]) == names["paths"] and rows["code"].isna().all()


@pytest.mark.parametrize("paths,partitions", [([], 1), (["a.wav"] * 3, 2)])
def test_partitions(paths: list[str], partitions: int) -> None:
    frame = marlith.dask.check_paths(paths, files_per_task=2)
    assert frame.npartitions == partitions
    assert list(frame.columns) == ["path", "offset", "severity", "code", "message"]
    assert len(frame.compute()) == len(paths)


@pytest.mark.parametrize("files,per_task,threads,sizes", [
    (10000, 2000, 2, [1667] * 5 + [1665]),  # six tasks, three a thread, not five
    (2000, 500, 2, [500] * 4),
    (5, 2, 4, [2, 2, 1]),
    (0, 2000, 2, []),
])
def test_tasks_are_shared_evenly_among_threads(files: int, per_task: int, threads: int,
                                               sizes: list[int]) -> None:
    groups = marlith.dask._groups([str(i) for i in range(files)], per_task, threads)
    assert [len(group) for group in groups] == sizes
    assert sum(groups, []) == [str(i) for i in range(files)]


def test_files_per_task_must_be_positive() -> None:
    with pytest.raises(ValueError):
        marlith.dask.check_paths(["a.wav"], files_per_task=0)
