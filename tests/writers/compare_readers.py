#!/usr/bin/env python3
"""Compares what marlith-report --json decodes of each file with what readers of their
own read from it: ffprobe and libsndfile (sndfile-info) for a WAVE file, FluidSynth for
a SoundFont. A WAVE file's channels and rate must agree with every reader that opens it;
its frames too where the audio is PCM, float, A-law or mu-law and the sizes are final (a streamed
file's placeholder size is taken at its word by ffprobe, the walk takes the bytes the
file holds); the texts of bext and INFO that ffprobe gives as tags must be its tags,
where only one of them has the tag's name. A SoundFont's presets (bank, number, name)
must be those FluidSynth lists.
    compare_readers.py MARLITH_REPORT FILE...
A reader that is not installed is named and left out. Prints one line per
disagreement; exit status 1 when there is one."""

import json
import re
import shutil
import subprocess
import sys

READERS = ("ffprobe", "sndfile-info", "fluidsynth")


def output_of(*command, input=None):
    """What the command writes, or None when it is a reader that is not installed."""
    if command[0] in READERS and shutil.which(command[0]) is None:
        return None
    return subprocess.run(command, capture_output=True, encoding="utf-8", errors="replace", check=False,
                          input=input).stdout


# The INFO texts and bext fields ffprobe gives as tags, and their tags' names.
INFO_TAGS = {"INAM": "title", "IART": "artist", "ICMT": "comment", "ICOP": "copyright", "ICRD": "date",
             "IGNR": "genre", "IPRD": "album", "ISFT": "encoder"}
BEXT_TAGS = {"Description": "comment", "Originator": "encoded_by",
             "OriginatorReference": "originator_reference", "OriginationDate": "date",
             "OriginationTime": "creation_time", "TimeReference": "time_reference",
             "CodingHistory": "coding_history"}


def presets_of(root):
    """The presets phdr lists (the record that ends the list is not one)."""
    for chunk in root.get("chunks", []):
        if chunk.get("type") == "pdta":
            for leaf in chunk.get("chunks", []):
                if leaf["id"] == "phdr":
                    names = leaf.get("fields", {}).get("names", [])
                    return sorted((n["wBank"], n["wPreset"], n["achPresetName"]) for n in names)
    return []


def fluidsynth_presets(path):
    text = output_of("fluidsynth", "-q", "-n", "-a", "file", "-o", "audio.file.name=/dev/null", path,
                     input="inst 1\nquit\n")
    if text is None:
        return None
    found = (re.match(r"^(\d{3})-(\d{3}) (.*)$", line) for line in text.splitlines())
    return sorted((int(m.group(1)), int(m.group(2)), m.group(3)) for m in found if m)


def soundfont_disagreements(report, path):
    ours = presets_of(json.loads(output_of(report, "--json", path))["root"] or {})
    theirs = fluidsynth_presets(path)
    if theirs is None or ours == theirs:
        return []
    apart = [f"{path}: phdr lists {len(ours)} presets, FluidSynth reads {len(theirs)}"]
    apart += [f"{path}: phdr has {a}, FluidSynth {b}" for a, b in zip(ours, theirs) if a != b][:1]
    return apart


def decoded(report, path):
    """The fields of the form's first chunk of each ID, and the texts ffprobe gives as
    tags, by tag, where only one of bext and INFO gives the tag."""
    root = json.loads(output_of(report, "--json", path))["root"] or {}
    if root.get("type") != "WAVE":
        return None
    chunks, sources = {}, {}
    for chunk in root.get("chunks", []):
        chunks.setdefault(chunk["id"], chunk.get("fields", {}))
        if chunk.get("type") == "INFO":
            for text in chunk.get("chunks", []):
                if text["id"] in INFO_TAGS:
                    sources.setdefault(INFO_TAGS[text["id"]], []).append(text.get("fields", {}).get("text"))
    for name, value in chunks.get("bext", {}).items():
        if name in BEXT_TAGS and value != "":  # ffprobe leaves empty texts out
            sources.setdefault(BEXT_TAGS[name], []).append(str(value))
    if "fmt " not in chunks:
        return None
    texts = {tag: values[0] for tag, values in sources.items() if len(values) == 1}
    return chunks["fmt "], chunks.get("data", {}), texts


def ffprobe_reading(path):
    text = output_of("ffprobe", "-v", "error", "-show_streams", "-show_format", "-select_streams", "a:0",
                     "-of", "json", path)
    if text is None:
        return None
    probed = json.loads(text or "{}")
    streams = probed.get("streams", [])
    if not streams:
        return None
    stream = streams[0]
    pcm = stream.get("codec_name", "").startswith("pcm_")
    return {
        "channels": int(stream["channels"]),
        "rate": int(stream["sample_rate"]),
        "frames": int(stream["duration_ts"]) if pcm and "duration_ts" in stream else None,
        "tags": probed.get("format", {}).get("tags", {}),
    }


def sndfile_reading(path):
    text = output_of("sndfile-info", path)
    if text is None:
        return None

    def number(label):
        found = re.search(r"^%s\s*:\s*(\d+)\s*$" % label, text, re.M)
        return int(found.group(1)) if found else None

    if number("Channels") is None:
        return None
    return {"channels": number("Channels"), "rate": number("Sample Rate"), "frames": number("Frames")}


def disagreements(report, path):
    if path.endswith(".sf2"):
        return soundfont_disagreements(report, path)
    fields = decoded(report, path)
    if fields is None:
        return []
    fmt, data, texts = fields
    ours = {"channels": fmt.get("nChannels"), "rate": fmt.get("nSamplesPerSec"), "frames": data.get("frames")}
    sized = ("PCM", "IEEE float", "A-law", "mu-law")  # frames that data's size counts
    framed_by_size = fmt.get("formatName") in sized or fmt.get("SubFormat") in sized
    streamed = "/streamed/" in path
    found = []
    for reader, reading in (("ffprobe", ffprobe_reading(path)), ("libsndfile", sndfile_reading(path))):
        if reading is None:
            continue
        keys = ["channels", "rate"]
        if framed_by_size and not streamed and reading["frames"] is not None:
            keys.append("frames")
        for key in keys:
            if ours[key] != reading[key]:
                found.append(f"{path}: {key} {ours[key]}, {reader} reads {reading[key]}")
        for tag, text in texts.items():
            if "tags" in reading and reading["tags"].get(tag) != text:
                found.append(f"{path}: {tag} {text!r}, {reader} reads {reading['tags'].get(tag)!r}")
    return found


def main():
    report, paths = sys.argv[1], sys.argv[2:]
    for reader in READERS:
        if shutil.which(reader) is None:
            print(f"{reader} is not installed: the files are not compared with it")
    found = [line for path in paths for line in disagreements(report, path)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
