#!/usr/bin/env python3
"""damaged_writers.py REPAIR REPORT WORKDIR: files written by sox, ffmpeg and
libsndfile's sndfile-convert, damaged one way at a time (and all at once; a zeroed
header is repaired --like the good file), repaired
by marlith-repair. For each: OUT has no error finding from `marlith-report --check`;
sox, ffprobe and sndfile-info read it; its audio bytes are the whole frames of the
audio the writer wrote, exactly; IN is unchanged; OUT.rest holds exactly the bytes
left out, as OUT.rest.txt says, and those are the bytes the damage added or cut.
Exits 77 (skipped) when a writer or reader is missing."""

import hashlib
import json
import pathlib
import shutil
import struct
import subprocess
import sys

REPAIR, REPORT, WORK = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
TOOLS = ["sox", "ffmpeg", "ffprobe", "sndfile-convert", "sndfile-info"]


def run(*args, check=True):
    return subprocess.run([str(a) for a in args], capture_output=True, check=check)


def sndfile_reads(path):
    """sndfile-info says what it could not open as an error line."""
    info = run("sndfile-info", path, check=False)
    text = (info.stdout + info.stderr).decode(errors="replace")
    return info.returncode == 0 and "Error :" not in text


def chunks(data, start=12, end=None):
    """(id, offset, size) of the chunks between start and end, by their stored sizes."""
    end = len(data) if end is None else end
    at = start
    while at + 8 <= end:
        cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        yield cid, at, size
        at += 8 + size + (size & 1)


def find(data, cid):
    return next((c for c in chunks(data) if c[0] == cid), None)


def block_align(data):
    _, at, _ = find(data, b"fmt ")
    return struct.unpack_from("<H", data, at + 8 + 12)[0]


def true_audio(path):
    doc = json.loads(run(REPORT, "--json", path, check=False).stdout)
    data = path.read_bytes()
    for chunk in doc["root"]["chunks"]:
        if chunk["id"] == "data":
            start = chunk["offset"] + 8
            return data[start:start + chunk["size"]]
    raise AssertionError(f"{path}: no data chunk")


def set_u32(data, at, value):
    data[at:at + 4] = struct.pack("<I", value & 0xFFFFFFFF)


# --- the damage: each takes the good file's bytes and returns the damaged bytes and
# what must come out in OUT.rest.

def interrupted(good):
    d = bytearray(good)
    set_u32(d, 4, 0xFFFFFFFF if d[:4] == b"RIFF" else 0xFFFFFFFF)
    _, at, _ = find(d, b"data")
    set_u32(d, at + 4, 0xFFFFFFFF)
    return bytes(d), b""


def zeros(good):
    d = bytearray(good)
    if d[:4] == b"RIFF":
        set_u32(d, 4, 0)
    _, at, _ = find(d, b"data")
    set_u32(d, at + 4, 0)
    if d[:4] != b"RIFF":  # RF64: ds64's riffSize and dataSize left at 0
        d[20:36] = bytes(16)
    return bytes(d), b""


def cut_mid_frame(good):
    align = block_align(good)
    keep = len(good) - align - 1 if align > 1 else len(good) - 3
    d = bytearray(good[:keep])
    _, at, size = find(good, b"data")
    body_end = at + 8 + size
    partial = (keep - (at + 8)) % align
    return bytes(d), bytes(d[keep - partial:keep]) if partial else b"" if body_end else b""


def trailing(good):
    junk = b"\x01garbage after the form\xff"
    return good + junk, junk


def pad_missing(good):
    d = bytearray(good)
    _, at, _ = find(d, b"data")
    odd = b"xtra" + struct.pack("<I", 3) + b"abc"  # no pad byte
    d[at:at] = odd
    if d[:4] == b"RIFF":
        set_u32(d, 4, struct.unpack_from("<I", d, 4)[0] + len(odd))
    else:
        struct.pack_into("<Q", d, 20, struct.unpack_from("<Q", d, 20)[0] + len(odd))
    return bytes(d), b""


def fmt_after_data(good):
    d = bytes(good)
    _, fat, fsize = find(d, b"fmt ")
    fmt = d[fat:fat + 8 + fsize + (fsize & 1)]
    d = d[:fat] + d[fat + len(fmt):]
    _, dat, dsize = find(d, b"data")
    end = dat + 8 + dsize + (dsize & 1)
    return d[:end] + fmt + d[end:], b""


def fact_wrong(good):
    d = bytearray(good)
    found = find(d, b"fact")
    if found:
        set_u32(d, found[1] + 8, 12345)
        return bytes(d), b""
    _, at, _ = find(d, b"fmt ")
    _, dat, _ = find(d, b"data")
    fact = b"fact" + struct.pack("<II", 4, 12345)
    d[dat:dat] = fact
    set_u32(d, 4, struct.unpack_from("<I", d, 4)[0] + len(fact))
    return bytes(d), b""


def stray_after_form_type(good):
    """Bytes that make no chunk between the form type and the first chunk (in RF64,
    before ds64): the form's 32-bit size counts them, ds64's riffSize does not."""
    stray = bytes(8)
    d = bytearray(good[:12] + stray + good[12:])
    if d[:4] == b"RIFF":
        set_u32(d, 4, struct.unpack_from("<I", d, 4)[0] + len(stray))
    return bytes(d), stray


def header_zeroed(good):
    d = bytearray(good)
    start = d.find(b"data", 12) + 8
    d[:start] = bytes(start)
    return bytes(d), bytes(start)


def everything(good):
    d, _ = fmt_after_data(good)
    d, _ = pad_missing(d)
    d = bytearray(d)
    set_u32(d, 4, 0)
    d, junk = trailing(bytes(d))
    return d, junk


DAMAGE = {
    "interrupted": interrupted,
    "zeros": zeros,
    "cut-mid-frame": cut_mid_frame,
    "trailing": trailing,
    "pad-missing": pad_missing,
    "fmt-after-data": fmt_after_data,
    "fact-wrong": fact_wrong,
    "stray-after-form-type": stray_after_form_type,
    "everything": everything,
    "header-zeroed": header_zeroed,  # repaired --like the good file
}
# RF64 files take the damage that does not rewrite 32-bit sizes or move chunks.
RF64_DAMAGE = ["zeros", "cut-mid-frame", "trailing", "stray-after-form-type"]


def write_good_files():
    src = WORK / "source.wav"
    run("sox", "-n", "-r", "8000", "-c", "2", "-b", "16", src, "synth", "0.3", "sine", "440", "sine", "660")
    files = {
        "sox": WORK / "sox.wav",
        "ffmpeg": WORK / "ffmpeg.wav",
        "ffmpeg-rf64": WORK / "ffmpeg-rf64.wav",
        "libsndfile": WORK / "libsndfile.wav",
    }
    run("sox", src, "-b", "24", files["sox"])
    run("ffmpeg", "-v", "error", "-y", "-i", src, "-c:a", "pcm_s24le", "-ac", "3", files["ffmpeg"])
    run("ffmpeg", "-v", "error", "-y", "-i", src, "-c:a", "pcm_s16le", "-rf64", "always", files["ffmpeg-rf64"])
    run("sndfile-convert", "-float32", src, files["libsndfile"])
    return files


def readers_accept(path):
    problems = []
    if run("sox", "--i", path, check=False).returncode != 0:
        problems.append("sox")
    probe = run("ffprobe", "-v", "error", path, check=False)
    if probe.returncode != 0 or probe.stderr:
        problems.append("ffprobe: " + probe.stderr.decode(errors="replace").strip())
    if not sndfile_reads(path):
        problems.append("sndfile-info")
    return problems


def check_rest(case, damaged, out, expected_rest):
    rest_path = pathlib.Path(str(out) + ".rest")
    text_path = pathlib.Path(str(out) + ".rest.txt")
    rest = rest_path.read_bytes() if rest_path.exists() else b""
    problems = []
    if rest != expected_rest:
        problems.append(f"OUT.rest holds {rest!r}, not {expected_rest!r}")
    total = 0
    for line in text_path.read_text().splitlines() if text_path.exists() else []:
        rest_at, length, in_at = (int(x) for x in line.split(" ")[:3])
        if rest[rest_at:rest_at + length] != damaged[in_at:in_at + length]:
            problems.append(f"OUT.rest.txt line '{line}' does not match the bytes")
        total += length
    if total != len(rest):
        problems.append(f"OUT.rest.txt describes {total} bytes of {len(rest)}")
    return problems


def main():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("SKIP: missing " + ", ".join(missing))
        return 77
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    failed = 0
    passed = 0
    for writer, good_path in write_good_files().items():
        good = good_path.read_bytes()
        audio = true_audio(good_path)
        align = block_align(good)
        names = RF64_DAMAGE if good[:4] == b"RF64" else DAMAGE.keys()
        for name in names:
            case = f"{writer}/{name}"
            damaged, expected_rest = DAMAGE[name](good)
            in_path = WORK / f"{writer}-{name}.in.wav"
            out = WORK / f"{writer}-{name}.out.wav"
            in_path.write_bytes(damaged)
            before = hashlib.sha256(damaged).hexdigest()
            like = ["--like", good_path] if name == "header-zeroed" else []
            result = run(REPAIR, *like, in_path, out, check=False)
            problems = []
            if result.returncode != 0 or not out.exists():
                problems.append(f"marlith-repair exited {result.returncode}: {result.stderr.decode(errors='replace')}")
            else:
                check = run(REPORT, "--check", out, check=False)
                if check.returncode != 0:
                    problems.append("--check: " + check.stdout.decode(errors="replace"))
                problems += readers_accept(out)
                # The whole frames of the audio that IN still holds.
                data_at = good.find(b"data", 12) if like else damaged.find(b"data", 12)
                held = min(len(audio), len(damaged) - (data_at + 8))
                if true_audio(out) != audio[:held - held % align]:
                    problems.append(f"audio: not the {held - held % align} bytes of whole frames IN holds")
                problems += check_rest(case, damaged, out, expected_rest)
            if hashlib.sha256(in_path.read_bytes()).hexdigest() != before:
                problems.append("IN changed")
            if problems:
                failed += 1
                print(f"FAIL: {case}: " + "; ".join(problems))
                print(result.stdout.decode(errors="replace"))
            else:
                passed += 1
    print(f"damaged writers: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
