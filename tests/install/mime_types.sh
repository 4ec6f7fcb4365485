#!/bin/sh
# mime_types.sh PREFIX: the installed MIME types, as the desktop detects them. Files are
# told apart by their RIFF form type at offset 8 when the name says nothing, and by the
# name alone when the content says nothing or only "RIFF" (both are RIFF containers);
# WAVE and other RIFF files keep their types.
# xdg-mime is asked the way each desktop asks: gio (GNOME) and mimetype (the rest).
set -eu
prefix=$1

for tool in update-mime-database xdg-mime; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
desktops=
command -v gio >/dev/null && desktops="$desktops GNOME"
command -v mimetype >/dev/null && desktops="$desktops X-Generic"
[ -n "$desktops" ] || { echo "SKIP: neither gio nor mimetype is there"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
export XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$prefix/share:/usr/share"
update-mime-database "$prefix/share/mime"

# query DESKTOP FILE: the type xdg-mime gives FILE, asked as on that desktop and with
# nothing else of this session's that could pick another one.
query() {
    env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$XDG_DATA_HOME" \
        XDG_DATA_DIRS="$XDG_DATA_DIRS" XDG_CURRENT_DESKTOP="$1" \
        xdg-mime query filetype "$2"
}

# A RIFF header of form type $1 and a few bytes of body.
riff() { printf 'RIFF\014\000\000\000%s\000\000\000\000' "$1"; }
riff 'DLS ' >"$work/collection"
riff 'sfbk' >"$work/bank"
riff 'DLS ' >"$work/collection.dls"
riff 'sfbk' >"$work/bank.sf2"
echo 'not a RIFF file' >"$work/text.dls"
echo 'not a RIFF file' >"$work/text.sf2"
riff 'ABCD' >"$work/riff.dls"
riff 'ABCD' >"$work/riff.sf2"
riff 'WAVE' >"$work/sound"
riff 'WAVE' >"$work/sound.wav"
riff 'ABCD' >"$work/other"

failed=0
for desktop in $desktops; do
    echo "asking as $desktop"
    while read -r file expected; do
        actual=$(query "$desktop" "$work/$file")
        if [ "$actual" != "$expected" ]; then
            echo "FAIL ($desktop): $file is $actual, expected $expected"
            failed=1
        fi
    done <<'CASES'
collection audio/dls
bank audio/x-soundfont
collection.dls audio/dls
bank.sf2 audio/x-soundfont
text.dls audio/dls
text.sf2 audio/x-soundfont
riff.dls audio/dls
riff.sf2 audio/x-soundfont
sound audio/x-wav
sound.wav audio/x-wav
other application/x-riff
CASES
done

# Both are kinds of the type that the desktop gives any other RIFF file, so that what
# opens RIFF files is offered for them too.
set -- $desktops
riff_type=$(query "$1" "$work/other")
for type in audio/dls audio/x-soundfont; do
    if ! grep -qx "$type $riff_type" "$prefix/share/mime/subclasses"; then
        echo "FAIL: $type is not a sub-class of $riff_type:"
        grep "^$type " "$prefix/share/mime/subclasses" || true
        failed=1
    fi
done
exit $failed
