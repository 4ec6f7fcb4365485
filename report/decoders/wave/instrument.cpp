/*
 * Decodes a wave instrument chunk. It reads seven single bytes in file order and shows them as
 * five lines, passing fine tune and gain through SignedByte.
 */
#include "report/decoders/wave/wave_chunks.h"

namespace marlith {

void ShowWaveInstrument(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::uint8_t rootNote = file.ReadByte();
    std::uint8_t fineTune = file.ReadByte();
    std::uint8_t gain = file.ReadByte();
    std::uint8_t lowestNote = file.ReadByte();
    std::uint8_t highestNote = file.ReadByte();
    std::uint8_t lowestVelocity = file.ReadByte();
    std::uint8_t highestVelocity = file.ReadByte();

    Report& report = ctx.report;
    AppendLine(report, "MIDI root note ", rootNote);
    AppendLine(report, "Fine tune ", SignedByte(fineTune));
    AppendLine(report, "Gain ", SignedByte(gain), "dB");
    // Key and velocity ranges are shown as read; a low end above the high end is not reordered.
    AppendLine(report, "Key range ", lowestNote, "-", highestNote);
    AppendLine(report, "Velocity range ", lowestVelocity, "-", highestVelocity);
}

} // namespace marlith
