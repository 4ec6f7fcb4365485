/*
 * Reads the "inst" fields as unsigned bytes; fine tune and gain go through SignedByte before they
 * are shown.
 */
#include "decoders/wave/instrument.h"

namespace marlith {

void ShowWaveInstrument(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    // Each ReadByte advances the file by one byte, so these reads must stay in field order from
    // bUnshiftedNote to bHighVelocity.
    std::uint8_t rootNote = ReadByte(file);
    std::uint8_t fineTune = ReadByte(file);
    std::uint8_t gain = ReadByte(file);
    std::uint8_t lowestNote = ReadByte(file);
    std::uint8_t highestNote = ReadByte(file);
    std::uint8_t lowestVelocity = ReadByte(file);
    std::uint8_t highestVelocity = ReadByte(file);

    Report& report = ctx.report;
    AppendLine(report, "MIDI root note ", rootNote);
    AppendLine(report, "Fine tune ", SignedByte(fineTune));
    AppendLine(report, "Gain ", SignedByte(gain), "dB");
    AppendLine(report, "Key range ", lowestNote, "-", highestNote);
    AppendLine(report, "Velocity range ", lowestVelocity, "-", highestVelocity);
}

} // namespace marlith
