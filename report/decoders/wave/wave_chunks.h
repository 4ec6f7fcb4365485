// Decoders of the chunks of wave files. Each reads from the read position, the first
// byte of the chunk body, and appends its lines.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"

namespace marlith {

// "fmt ": how the sound data is coded. The parameter list faults on a count that
// leaves it empty or that cannot be held in 16 bits.
void ShowFormat(WalkContext& ctx, std::int32_t size);
// The name of a format tag, or "Proprietory format " + hexadecimal + "h".
std::string FormatTagName(std::int16_t tag);
// The heading and one line per named speaker bit of an extensible format's channel
// mask, the channels numbered in bit order.
void ChannelMaskLines(Report& report, std::int32_t mask);

// "smpl" in a wave form: maker, sample period, root pitch, SMPTE time, loops and the
// maker's own data. A sample period of 0, or a root note that the fine tuning raises
// past 2147483647, is a fault.
void ShowSampler(WalkContext& ctx);
// The code bytes of an MMA manufacturer or product number, lowest first, as many as
// its highest byte counts: "65" or "65, 0, 0".
std::string MmaIdText(std::int32_t value);
// The SMPTE offset as hours:minutes:seconds:frames.
std::string SmpteText(std::uint32_t offset);
// The loop type in decimal followed by its name, if it has one.
std::string LoopTypeText(std::int32_t type);

// "inst" in a wave form: root note, tuning, gain, key and velocity ranges.
void ShowWaveInstrument(WalkContext& ctx);

// "cue ": one line per cue point; a count of 32 or more lists nothing.
void ShowCuePoints(WalkContext& ctx);
// "plst": one line per segment; a count of 32 or more lists nothing.
void ShowPlaylist(WalkContext& ctx);
// "labl", "note": the cue point and a preview of the size - 4 bytes of text.
void ShowLabel(WalkContext& ctx, std::int32_t size);
// "ltxt": the cue point, sample length and purpose, then a preview of the size - 20
// bytes of text after the 20-byte header.
void ShowLabeledText(WalkContext& ctx, std::int32_t size);

// "fact": the length of the sound in samples; only the first field is read.
void ShowSampleCount(WalkContext& ctx);
// "DISP": the kind of data, then a preview of the data on the same line.
void ShowDisplayObject(WalkContext& ctx, std::int32_t size);
// The kind of data a Windows clipboard format number stands for.
std::string ClipboardFormatName(std::int32_t format);
// "PEAK": the version line, then one line per whole 8-byte entry after the header, up
// to the end of the file. A peak value with no logarithm (zero, negative, NaN) faults.
void ShowPeak(WalkContext& ctx, std::int32_t size);

} // namespace marlith
