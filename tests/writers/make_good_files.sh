#!/usr/bin/env bash
# Makes good files with the sound writers of this machine, one folder per writer:
#   tests/writers/make_good_files.sh OUTDIR [WRITER...]
# WRITER is one of: ffmpeg sox espeak-ng python-wave libsndfile flac timidity
# fluidsynth gstreamer soundfonts lame mpg123 oggdec ogg123 opusdec wavpack faad speexdec
# flite rubberband soundstretch arecord mpv mplayer ecasound shntool scipy (all of them by
# default). Files written through a
# pipe, which cannot go back to fix their sizes, go into OUTDIR/WRITER/streamed/.
# A writer that is not installed is skipped: its name goes into OUTDIR/WRITER.skipped.
# Exit status: 0 when the files were made, 77 when every writer asked for was
# skipped, 1 when a writer failed.
set -uo pipefail

out=${1:?usage: make_good_files.sh OUTDIR [WRITER...]}
shift
writers=("$@")
if ((${#writers[@]} == 0)); then
  writers=(ffmpeg sox espeak-ng python-wave libsndfile flac timidity fluidsynth gstreamer soundfonts
           lame mpg123 oggdec ogg123 opusdec wavpack faad speexdec flite rubberband soundstretch arecord
           mpv mplayer ecasound shntool scipy)
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

have() { command -v "$1" >/dev/null 2>&1; }

# A source of half a second of sound, as a 16-bit stereo WAVE, for the converters.
source_wave() {
  local f=$out/source.wav
  if [[ ! -f $f ]]; then
    if have sox; then
      sox -n -r 44100 -c 2 -b 16 "$f" synth 0.5 sine 440 sine 660
    else
      python3 - "$f" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(i / 10)), 0) for i in range(22050)))
PY
    fi
  fi
  echo "$f"
}

# A short MIDI file: a few notes on a piano.
midi_file() {
  local f=$out/tune.mid
  python3 - "$f" <<'PY'
import struct, sys
events = b""
for note in (60, 64, 67, 72):
    events += b"\x00\x90" + bytes([note, 100]) + b"\x60\x80" + bytes([note, 0])
events += b"\x00\xff\x2f\x00"
track = b"MTrk" + struct.pack(">I", len(events)) + events
open(sys.argv[1], "wb").write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + track)
PY
  echo "$f"
}

make_ffmpeg() {
  have ffmpeg || return 77
  local d=$1 src
  src=(-f lavfi -i "sine=frequency=440:duration=0.5")
  ff() { ffmpeg -nostdin -v error -y "$@"; }
  local codecs=(pcm_u8 pcm_s16le pcm_s24le pcm_s32le pcm_f32le pcm_f64le pcm_alaw pcm_mulaw
                adpcm_ima_wav adpcm_ms adpcm_yamaha adpcm_g726 gsm_ms ac3 eac3 aac mp2 flac wmav2)
  local encoders
  encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null)
  have_encoder() { grep -qE "^ [A-Z.]{6} $1 " <<<"$encoders"; }
  for c in "${codecs[@]}" libmp3lame; do
    have_encoder "$c" || continue
    local extra=()
    case $c in
      adpcm_g726) extra=(-ar 8000 -ac 1) ;;
      gsm_ms) extra=(-ar 8000 -ac 1) ;;
    esac
    ff "${src[@]}" "${extra[@]}" -c:a "$c" "$d/codec-$c.wav" || return 1
  done
  local layouts=(mono stereo 2.1 quad 5.0 5.1 6.1 7.1 hexagonal octagonal)
  for l in "${layouts[@]}"; do
    ff -f lavfi -i "sine=duration=0.2" -af "aformat=channel_layouts=$l" -c:a pcm_s16le "$d/layout-$l.wav" || return 1
    ff -f lavfi -i "sine=duration=0.2" -af "aformat=channel_layouts=$l" -c:a pcm_s24le "$d/layout-$l-s24.wav" || return 1
  done
  for mode in auto always; do
    ff "${src[@]}" -rf64 "$mode" "$d/rf64-$mode.wav" || return 1
    ff "${src[@]}" -rf64 "$mode" -c:a pcm_f32le "$d/rf64-$mode-f32.wav" || return 1
    ff "${src[@]}" -rf64 "$mode" -c:a adpcm_ima_wav "$d/rf64-$mode-ima.wav" || return 1
    ff "${src[@]}" -rf64 "$mode" -write_bext 1 -metadata description="Take" "$d/rf64-$mode-bext.wav" || return 1
  done
  ff "${src[@]}" -write_bext 1 -metadata description="Take 1" -metadata originator="Marlith" \
     -metadata originator_reference="REF" -metadata origination_date=2024-01-02 \
     -metadata origination_time=03:04:05 -metadata time_reference=88200 \
     -metadata coding_history="A=PCM,F=44100,W=16,M=mono" "$d/bext.wav" || return 1
  ff "${src[@]}" -write_bext 1 -metadata umid=0x060A2B340101010501010D4313000000000000000000000000000000000000000 \
     "$d/bext-umid.wav" || return 1
  ff "${src[@]}" -metadata title="Title" -metadata artist="Artist" -metadata comment="Comment" \
     -metadata date=2024 -metadata genre=Test -metadata copyright="(c) nobody" "$d/info.wav" || return 1
  ff "${src[@]}" -metadata title="Café für Ærø" -metadata artist="Сергей 谢谢" "$d/info-utf8.wav" || return 1
  ff "${src[@]}" -write_peak on "$d/peak.wav" || return 1
  ff "${src[@]}" -fflags +bitexact "$d/bitexact.wav" || return 1
  mkdir -p "$d/streamed"
  ff "${src[@]}" -f wav - | cat > "$d/streamed/pipe.wav" || return 1
  ff "${src[@]}" -c:a pcm_f32le -f wav - | cat > "$d/streamed/pipe-f32.wav" || return 1
  # Its fault: an odd-sized data (8-bit mono, an odd number of frames) without its pad byte.
  ff -f lavfi -i "sine=duration=0.1001" -ar 8000 -ac 1 -c:a pcm_u8 -f wav - | cat > "$d/streamed/pipe-odd.wav" || return 1
  # Its fault: a compressed format without fact, which it writes only where it can seek back.
  ff "${src[@]}" -c:a adpcm_ima_wav -f wav - | cat > "$d/streamed/pipe-ima.wav" || return 1
}

make_sox() {
  have sox || return 77
  local d=$1
  so() { sox -V1 "$@"; }
  for bits in 8 16 24 32; do
    for ch in 1 2 6; do
      so -n -r 44100 -c "$ch" -b "$bits" "$d/pcm-$bits-$ch.wav" synth 0.3 sine 440 || return 1
    done
  done
  so -n -r 48000 -c 2 -b 32 -e floating-point "$d/float32.wav" synth 0.3 sine 440 || return 1
  so -n -r 48000 -c 2 -b 64 -e floating-point "$d/float64.wav" synth 0.3 sine 440 || return 1
  so -n -r 8000 -c 1 -e a-law "$d/alaw.wav" synth 0.3 sine 440 || return 1
  so -n -r 8000 -c 1 -e u-law "$d/ulaw.wav" synth 0.3 sine 440 || return 1
  so -n -r 8000 -c 1 -e ima-adpcm "$d/ima-adpcm.wav" synth 0.3 sine 440 || return 1
  so -n -r 8000 -c 2 -e ms-adpcm "$d/ms-adpcm.wav" synth 0.3 sine 440 || return 1
  so -n -r 8000 -c 1 -e gsm-full-rate "$d/gsm.wav" synth 0.3 sine 440 || return 1
  # Its fault: GSM 6.10 in an odd number of 65-byte blocks, whose data size takes in the pad byte.
  so -n -r 8000 -c 1 -e gsm-full-rate "$d/gsm-odd.wav" synth 0.1 sine 440 || return 1
  so -n -r 22050 -c 1 -b 8 -e unsigned-integer "$d/u8.wav" synth 0.3 sine 440 || return 1
  so -n -r 44100 -c 2 -b 16 --comment "A comment" "$d/comment.wav" synth 0.3 sine 440 || return 1
  mkdir -p "$d/streamed"
  so -n -r 44100 -c 2 -b 16 -t wav - synth 0.3 sine 440 | cat > "$d/streamed/pipe-16.wav" || return 1
  so -n -r 44100 -c 1 -b 32 -e floating-point -t wav - synth 0.3 sine 440 | cat > "$d/streamed/pipe-float.wav" || return 1
}

make_espeak-ng() {
  have espeak-ng || return 77
  local d=$1
  espeak-ng -w "$d/hello.wav" "hello" || return 1
  espeak-ng -s 200 -v en-us -w "$d/sentence.wav" "The quick brown fox jumps over the lazy dog." || return 1
  mkdir -p "$d/streamed"
  espeak-ng --stdout "hello" | cat > "$d/streamed/pipe.wav" || return 1
}

make_python-wave() {
  have python3 || return 77
  python3 - "$1" <<'PY'
import math, struct, sys, wave
out = sys.argv[1]
for width in (1, 2, 3, 4):
    for channels in (1, 2, 4):
        frames = bytearray()
        for i in range(4410):
            value = math.sin(i / 7)
            for _ in range(channels):
                if width == 1:
                    frames += bytes([int(127.5 + 100 * value)])
                else:
                    frames += int(value * (2 ** (8 * width - 2))).to_bytes(width, "little", signed=True)
        with wave.open(f"{out}/pcm-{8 * width}-{channels}.wav", "wb") as w:
            w.setnchannels(channels); w.setsampwidth(width); w.setframerate(44100)
            w.writeframes(bytes(frames))
# Not here: an odd-sized data chunk (8-bit mono, an odd number of frames), which the
# wave module writes without its pad byte (pad-byte-missing, rightly).
PY
}

make_libsndfile() {
  have sndfile-convert || return 77
  local d=$1 src
  src=$(source_wave)
  for enc in pcmu8 pcm16 pcm24 pcm32 float32 float64 ulaw alaw ima-adpcm ms-adpcm; do
    sndfile-convert "-$enc" "$src" "$d/$enc.wav" >/dev/null || return 1
  done
  # GSM 6.10 is mono at 8000 Hz: a mono source of that rate first.
  sndfile-convert -override-sample-rate=8000 -pcm16 "$src" "$d/8000.wav" >/dev/null || return 1
  python3 - "$d/8000.wav" "$d/mono-8000.wav" <<'PY' || return 1
import sys, wave
with wave.open(sys.argv[1]) as r, wave.open(sys.argv[2], "wb") as w:
    frames = r.readframes(r.getnframes())
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(frames[i:i + 2] for i in range(0, len(frames), 4)))
PY
  rm -f "$d/8000.wav"
  sndfile-convert -gsm610 "$d/mono-8000.wav" "$d/gsm610.wav" >/dev/null || return 1
  sndfile-convert -pcm24 "$src" "$d/extensible.wavex" >/dev/null || return 1
  sndfile-convert -float32 "$src" "$d/extensible-float.wavex" >/dev/null || return 1
  sndfile-convert -pcm16 "$src" "$d/rf64.rf64" >/dev/null || return 1
  sndfile-convert -float32 "$src" "$d/rf64-float.rf64" >/dev/null || return 1
  # Its INFO texts (one of an odd size), and a bext of version 2 with loudness.
  if have sndfile-metadata-set; then
    sndfile-metadata-set --str-title "A title" --str-artist "Artist" --str-comment "Odd" --str-copyright "(c) x" \
      --str-date 2024 --str-album "Album" "$src" "$d/info.wav" >/dev/null || return 1
    sndfile-metadata-set --bext-description "Take 1" --bext-originator "Marlith" --bext-orig-ref REF \
      --bext-orig-date 2024-01-02 --bext-orig-time 03:04:05 --bext-time-ref 88200 \
      --bext-coding-hist "A=PCM,F=44100,W=16,M=stereo" --bext-loudness-value -23.0 --bext-loudness-range 5 \
      --bext-max-truepeak -1 --str-title "Title" "$src" "$d/bext.wav" >/dev/null || return 1
  fi
}

make_flac() {
  have flac || return 77
  local d=$1 src
  src=$(source_wave)
  flac -s -f -o "$d/source.flac" "$src" || return 1
  flac -s -f -d -o "$d/decoded.wav" "$d/source.flac" || return 1
  flac -s -f --keep-foreign-metadata -o "$d/foreign.flac" "$src" 2>/dev/null &&
    flac -s -f -d --keep-foreign-metadata -o "$d/decoded-foreign.wav" "$d/foreign.flac" 2>/dev/null
  rm -f "$d"/*.flac
}

make_timidity() {
  have timidity || return 77
  local d=$1 mid
  mid=$(midi_file)
  # The config that Debian's timidity reads by default may name a bank that is not
  # installed; the TimGM6mb one (timgm6mb-soundfont) is there when the tests are.
  local cfg=()
  [[ -f /etc/timidity/timgm6mb.cfg ]] && cfg=(-c /etc/timidity/timgm6mb.cfg)
  timidity "${cfg[@]}" -Ow -o "$d/tune.wav" "$mid" >/dev/null 2>&1 || return 1
  timidity "${cfg[@]}" -Ow1 --output-mono -o "$d/tune-mono.wav" "$mid" >/dev/null 2>&1 || return 1
  mkdir -p "$d/streamed"
  timidity "${cfg[@]}" -Ow -o - "$mid" 2>/dev/null >"$d/streamed/pipe.wav" || return 1
}

make_fluidsynth() {
  have fluidsynth || return 77
  local d=$1 mid sf2
  sf2=$(ls /usr/share/sounds/sf2/*.sf2 2>/dev/null | head -n 1)
  [[ -n $sf2 ]] || return 77
  mid=$(midi_file)
  fluidsynth -q -n -i -F "$d/tune.wav" -T wav "$sf2" "$mid" >/dev/null 2>&1 || return 1
  fluidsynth -q -n -i -F "$d/tune-float.wav" -T wav -O float "$sf2" "$mid" >/dev/null 2>&1 || return 1
}

make_gstreamer() {
  have gst-launch-1.0 || return 77
  local d=$1
  gst-inspect-1.0 wavenc >/dev/null 2>&1 || return 77
  gst() { gst-launch-1.0 -q audiotestsrc num-buffers=20 ! "$@" >/dev/null; }
  gst wavenc ! filesink location="$d/s16.wav" || return 1
  gst audio/x-raw,format=S24LE,channels=2 ! wavenc ! filesink location="$d/s24-stereo.wav" || return 1
  gst audio/x-raw,format=F32LE,channels=1 ! wavenc ! filesink location="$d/f32.wav" || return 1
  gst audio/x-raw,format=S16LE,channels=6 ! wavenc ! filesink location="$d/s16-6ch.wav" || return 1
  gst audio/x-raw,format=U8,channels=1 ! wavenc ! filesink location="$d/u8.wav" || return 1
  # Its fault: an odd-sized data without its pad byte, before its LIST 'INFO'.
  gst-launch-1.0 -q audiotestsrc num-buffers=1 samplesperbuffer=801 ! audio/x-raw,format=U8,channels=1,rate=8000 \
    ! wavenc ! filesink location="$d/u8-odd.wav" >/dev/null || return 1
  # A-law and mu-law without a fact chunk: their frames follow from data's size.
  if gst-inspect-1.0 alawenc >/dev/null 2>&1 && gst-inspect-1.0 mulawenc >/dev/null 2>&1; then
    gst alawenc ! wavenc ! filesink location="$d/alaw.wav" || return 1
    gst mulawenc ! wavenc ! filesink location="$d/mulaw.wav" || return 1
  fi
  # Its INFO texts, from tags.
  if gst-inspect-1.0 taginject >/dev/null 2>&1; then
    gst taginject tags="title=Title,artist=Artist" ! wavenc ! filesink location="$d/tagged.wav" || return 1
  fi
  mkdir -p "$d/streamed"
  # wavenc tries to seek back to the header at the end, which a pipe refuses: the
  # pipeline then fails, the file written being whole with its placeholders (0x7FFF0000).
  { gst-launch-1.0 -q audiotestsrc num-buffers=20 ! wavenc ! fdsink fd=1 2>/dev/null || true; } |
    cat > "$d/streamed/pipe.wav"
  [[ -s $d/streamed/pipe.wav ]] || return 1
}

# The decoders below write WAVE files of their own making from a compressed file that
# a tool of the same package (or ffmpeg) encodes from the source.
make_lame() {
  have lame || return 77
  local d=$1
  lame --quiet "$(source_wave)" "$d/source.mp3" || return 1
  lame --quiet --decode "$d/source.mp3" "$d/decode.wav" || return 1
  mkdir -p "$d/streamed"
  lame --quiet --decode "$d/source.mp3" - | cat > "$d/streamed/pipe.wav" || return 1
  rm -f "$d/source.mp3"
}

make_mpg123() {
  have mpg123 && have lame || return 77
  local d=$1 mp3=$out/mpg123-source.mp3
  lame --quiet "$(source_wave)" "$mp3" || return 1
  mpg123 -q -w "$d/decode.wav" "$mp3" || return 1
  mpg123 -q -e f32 -w "$d/decode-f32.wav" "$mp3" || return 1
  mpg123 -q -m -w "$d/decode-mono.wav" "$mp3" || return 1
  mkdir -p "$d/streamed"
  # The header first, its sizes those of empty audio, and the audio after the form.
  mpg123 -q -w - "$mp3" | cat > "$d/streamed/pipe.wav" || return 1
  mpg123 -q -e f32 -w - "$mp3" | cat > "$d/streamed/pipe-f32.wav" || return 1
  rm -f "$mp3"
}

make_oggdec() {
  have oggenc && have oggdec || return 77
  local d=$1 ogg=$out/oggdec-source.ogg
  oggenc -Q "$(source_wave)" -o "$ogg" || return 1
  oggdec -Q -o "$d/decode.wav" "$ogg" || return 1
  oggdec -Q -b 8 -o "$d/decode-8.wav" "$ogg" || return 1
  mkdir -p "$d/streamed"
  oggdec -Q -o - "$ogg" | cat > "$d/streamed/pipe.wav" || return 1
  rm -f "$ogg"
}

# ogg123 writes through libao's WAVE driver.
make_ogg123() {
  have oggenc && have ogg123 || return 77
  local d=$1 ogg=$out/ogg123-source.ogg
  oggenc -Q "$(source_wave)" -o "$ogg" || return 1
  ogg123 -q -d wav -f "$d/decode.wav" "$ogg" || return 1
  mkdir -p "$d/streamed"
  ogg123 -q -d wav -f - "$ogg" | cat > "$d/streamed/pipe.wav" || return 1
  rm -f "$ogg"
}

make_opusdec() {
  have opusenc && have opusdec || return 77
  local d=$1 opus=$out/opusdec-source.opus six=$out/opusdec-six.wav
  opusenc --quiet "$(source_wave)" "$opus" || return 1
  opusdec --quiet "$opus" "$d/decode.wav" || return 1
  opusdec --quiet --float "$opus" "$d/decode-float.wav" || return 1
  # Six channels: WAVE_FORMAT_EXTENSIBLE with its channel mask.
  python3 - "$six" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(6); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<6h", *([int(8000 * math.sin(i / 9))] * 6)) for i in range(4800)))
PY
  opusenc --quiet "$six" "$opus" || return 1
  opusdec --quiet "$opus" "$d/decode-6.wav" || return 1
  rm -f "$opus" "$six"
}

make_wavpack() {
  have wavpack && have wvunpack || return 77
  local d=$1 wv=$out/wavpack-source.wv raw=$out/wavpack-source.raw
  wavpack -q -y "$(source_wave)" -o "$wv" || return 1
  wvunpack -q "$wv" -o "$d/unpack.wav" || return 1
  # From raw samples, the header is wvunpack's own.
  tail -c +45 "$(source_wave)" > "$raw"
  wavpack -q -y --raw-pcm=44100,16,2 "$raw" -o "$wv" || return 1
  wvunpack -q "$wv" -o "$d/unpack-raw.wav" || return 1
  mkdir -p "$d/streamed"
  wvunpack -q "$wv" -o - | cat > "$d/streamed/pipe.wav" || return 1
  rm -f "$wv" "$raw"
}

make_faad() {
  have faad && have ffmpeg || return 77
  local d=$1 m4a=$out/faad-source.m4a
  ffmpeg -nostdin -v error -y -i "$(source_wave)" -c:a aac "$m4a" || return 1
  faad -q -o "$d/decode.wav" "$m4a" || return 1
  faad -q -b 2 -o "$d/decode-24.wav" "$m4a" || return 1
  faad -q -b 4 -o "$d/decode-float.wav" "$m4a" || return 1
  mkdir -p "$d/streamed"
  faad -q -w "$m4a" | cat > "$d/streamed/pipe.wav" || return 1
  rm -f "$m4a"
}

make_speexdec() {
  have speexenc && have speexdec && have sox || return 77
  local d=$1 mono=$out/speexdec-source.wav spx=$out/speexdec-source.spx
  sox -n -r 8000 -c 1 -b 16 "$mono" synth 0.5 sine 300 || return 1
  speexenc --quiet "$mono" "$spx" || return 1
  speexdec --quiet "$spx" "$d/decode.wav" 2>/dev/null || return 1
  rm -f "$mono" "$spx"
}

make_flite() {
  have flite || return 77
  flite -t "hello world" -o "$1/hello.wav" || return 1
}

make_rubberband() {
  have rubberband || return 77
  local src
  src=$(source_wave)
  rubberband --quiet -t 1.5 "$src" "$1/stretched.wav" >/dev/null 2>&1 || return 1
  rubberband --quiet -p 3 "$src" "$1/pitched.wav" >/dev/null 2>&1 || return 1
}

make_soundstretch() {
  have soundstretch || return 77
  local src
  src=$(source_wave)
  soundstretch "$src" "$1/tempo.wav" -tempo=+20 >/dev/null 2>&1 || return 1
}

# arecord from ALSA's null device: silence, as a recorder writes it, to a file and to a pipe.
make_arecord() {
  have arecord || return 77
  local d=$1
  arecord -q -D null -d 1 -f cd "$d/cd.wav" || return 1
  arecord -q -D null -d 1 -f S24_3LE -c 1 -r 48000 "$d/s24.wav" || return 1
  mkdir -p "$d/streamed"
  arecord -q -D null -d 1 -f cd - >"$d/streamed/pipe.wav" || return 1
}

# Players that write what they play to a WAVE file (extensible where asked), and to a pipe.
make_mpv() {
  have mpv || return 77
  local d=$1 src
  src=$(source_wave)
  local play=(mpv --no-config --really-quiet --ao=pcm)
  "${play[@]}" --ao-pcm-file="$d/s16.wav" "$src" || return 1
  "${play[@]}" --ao-pcm-file="$d/float.wav" --audio-format=floatp "$src" || return 1
  "${play[@]}" --ao-pcm-file="$d/s32-96k.wav" --audio-format=s32 --audio-samplerate=96000 "$src" || return 1
  "${play[@]}" --ao-pcm-file="$d/u8-mono.wav" --audio-format=u8 --audio-channels=mono "$src" || return 1
  "${play[@]}" --ao-pcm-file="$d/surround.wav" --audio-channels=5.1 "$src" || return 1
  mkdir -p "$d/streamed"
  "${play[@]}" --ao-pcm-file=/dev/stdout "$src" | cat >"$d/streamed/pipe.wav" || return 1
}

make_mplayer() {
  have mplayer || return 77
  local d=$1 src
  src=$(source_wave)
  local play=(mplayer -really-quiet -noconfig all -vo null)
  "${play[@]}" -ao pcm:file="$d/s16.wav" "$src" >/dev/null 2>&1 || return 1
  "${play[@]}" -ao pcm:file="$d/float.wav" -af format=floatle "$src" >/dev/null 2>&1 || return 1
  "${play[@]}" -ao pcm:fast:file="$d/six.wav" -af channels=6 "$src" >/dev/null 2>&1 || return 1
  mkdir -p "$d/streamed"
  "${play[@]}" -ao pcm:file=/dev/stdout "$src" 2>/dev/null | cat >"$d/streamed/pipe.wav" || return 1
}

make_ecasound() {
  have ecasound || return 77
  local d=$1 src
  src=$(source_wave)
  ecasound -q -i "$src" -o "$d/copy.wav" >/dev/null 2>&1 || return 1
  ecasound -q -f:f32_le,2,44100 -i "$src" -o "$d/float.wav" >/dev/null 2>&1 || return 1
  ecasound -q -f:24,6,44100 -i "$src" -o "$d/s24-six.wav" >/dev/null 2>&1 || return 1
  ecasound -q -f:u8,1,44100 -i "$src" -o "$d/u8.wav" >/dev/null 2>&1 || return 1
}

# shntool's WAVE writers: a converted copy and two files joined into one.
make_shntool() {
  have shntool || return 77
  local d=$1 src
  src=$(source_wave)
  mkdir -p "$d/conv" "$d/join"
  shntool conv -q -o wav -O always -d "$d/conv" "$src" || return 1
  shntool join -q -O always -d "$d/join" "$src" "$src" || return 1
}

# SciPy's wavfile, as data sets of machine learning are written: every sample type it
# takes, 64-bit integers and floats among them.
make_scipy() {
  local py=/usr/bin/python3
  [[ -x $py ]] || py=python3
  "$py" -c 'import numpy, scipy.io.wavfile' 2>/dev/null || return 77
  "$py" - "$1" <<'PY'
import sys
import numpy as np
from scipy.io import wavfile
out = sys.argv[1]
wave = np.sin(np.arange(4410) / 7)
for kind, samples in {
    "u8": (wave * 100 + 128).astype(np.uint8),
    "i16": (wave * 3000).astype(np.int16),
    "i32": (wave * 1e8).astype(np.int32),
    "i64": (wave * 1e8).astype(np.int64),
    "f32": wave.astype(np.float32),
    "f64": wave,
}.items():
    wavfile.write(f"{out}/{kind}.wav", 44100, samples)
    wavfile.write(f"{out}/{kind}-stereo.wav", 48000, np.stack([samples, samples], axis=1))
PY
}

make_soundfonts() {
  local d=$1 found=0
  for f in /usr/share/sounds/sf2/*.sf2; do
    [[ -f $f ]] || continue
    cp -L "$f" "$d/" && found=1
  done
  ((found)) || return 77
}

made=0 failed=0
for w in "${writers[@]}"; do
  rm -rf "${out:?}/$w" "$out/$w.skipped"
  mkdir -p "$out/$w"
  "make_$w" "$out/$w"
  rc=$?
  case $rc in
    0) made=$((made + 1)) ;;
    77) echo "SKIP $w: not installed on this machine" | tee "$out/$w.skipped" >&2; rm -rf "${out:?}/$w" ;;
    *) echo "FAIL $w: a write failed (exit $rc)" >&2; failed=$((failed + 1)) ;;
  esac
done
((failed == 0)) || exit 1
((made > 0)) || exit 77
exit 0
