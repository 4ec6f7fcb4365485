#include "report/decoders/wave/wave_chunks.h"

#include <limits>

#include "report/preview.h"

namespace marlith {

namespace {

// More loops than this are taken as garbage: none is listed and no record is read.
constexpr std::int32_t MaxLoops = 16;

// One cent is this many units of the pitch fraction (2^-32 semitone), rounded up.
constexpr std::uint32_t PitchFractionPerCent = 42949673;

// Above this many cents the pitch is shown as a flat tuning of the next note up.
constexpr std::int32_t HighestSharpCents = 50;

// SMPTE format 29 stands for 30 frames per second with drop frames.
constexpr std::int32_t SmpteDropFrame = 29;

constexpr double NanosecondsPerSecond = 1E9;
constexpr double LoopEndFractionDivisor = 1E32;

// At least two digits.
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) text.insert(0, 1, '0');
    return text;
}

void ShowLoop(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t id = file.ReadInt32();
    std::int32_t type = file.ReadInt32();
    std::int32_t start = file.ReadInt32();
    std::int32_t end = file.ReadInt32();
    std::int32_t fraction = file.ReadInt32();
    std::int32_t playCount = file.ReadInt32();

    Report& report = ctx.report;
    AppendLine(report, "Loop ", IdText(id));
    AppendLine(report, "        mode ", LoopTypeText(type));
    AppendLine(report, "        start ", start);
    double exactEnd = static_cast<double>(end) + fraction / LoopEndFractionDivisor;
    AppendLine(report, "        end ", FormatDecimals(exactEnd, 2));
    if (playCount > 0) AppendLine(report, "        Loop ", playCount, " times");
}

} // namespace

void ShowSampler(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t manufacturer = file.ReadInt32();
    std::int32_t product = file.ReadInt32();
    std::int32_t samplePeriod = file.ReadInt32();
    std::int32_t rootNote = file.ReadInt32();
    std::uint32_t pitchFraction = file.ReadUInt32();
    std::int32_t smpteFormat = file.ReadInt32();
    std::uint32_t smpteOffset = file.ReadUInt32();
    std::int32_t loopCount = file.ReadInt32();
    std::int32_t manufacturerDataSize = file.ReadInt32();

    Report& report = ctx.report;
    if (manufacturer > 0) {
        AppendLine(report, "MMA manufacturer #", MmaIdText(manufacturer));
        AppendLine(report, "MMA product #", MmaIdText(product));
    }

    if (samplePeriod == 0) throw WalkFault{};
    std::string frequency = FormatDecimals(NanosecondsPerSecond / samplePeriod, 1);
    AppendLine(report, "Sample period ", samplePeriod, "ns (", frequency, "Hz)");

    // The fraction gives 0 to 99 cents; above 50 the pitch is nearer the next note,
    // so that note is shown with a downward tuning (101, not 100, is taken off).
    auto cents = static_cast<std::int32_t>(pitchFraction / PitchFractionPerCent);
    if (cents > HighestSharpCents) {
        cents -= 101;
        if (rootNote == std::numeric_limits<std::int32_t>::max()) throw WalkFault{};
        ++rootNote;
    }
    AppendLine(report, "MIDI root note ", rootNote);
    if (cents > 0) AppendLine(report, "Fine tune +", cents, " cents");
    if (cents < 0) AppendLine(report, "Fine tune ", cents, " cents");

    if (smpteFormat > 0) {
        if (smpteFormat == SmpteDropFrame) {
            AppendLine(report, "SMPTE rate 30fps drop");
        } else {
            AppendLine(report, "SMPTE rate ", smpteFormat, "fps");
        }
        AppendLine(report, "SMPTE offset ", SmpteText(smpteOffset));
    }

    std::int32_t loopsToShow = loopCount > MaxLoops ? 0 : loopCount;
    for (std::int32_t i = 0; i < loopsToShow && !file.AtEnd(); ++i) ShowLoop(ctx);

    if (manufacturerDataSize > 0) {
        AppendLine(report, "Manufacturer Data: ", manufacturerDataSize, " bytes");
        PreviewBytes(ctx, manufacturerDataSize);
    }
}

std::string MmaIdText(std::int32_t value) {
    // Remainders of the truncating division keep the value's sign, so a negative
    // value never counts more than its lowest byte.
    std::int32_t bytes[4];
    for (std::int32_t& byte : bytes) {
        byte = value % 256;
        value /= 256;
    }
    std::int32_t shownBytes = bytes[3];
    std::string text = std::to_string(bytes[0]);
    for (std::int32_t i = 1; i < 4; ++i) {
        if (shownBytes > i) {
            text += ", ";
            text += std::to_string(bytes[i]);
        }
    }
    return text;
}

std::string SmpteText(std::uint32_t offset) {
    int frames = static_cast<int>(offset & 0xFF);
    int seconds = static_cast<int>((offset >> 8) & 0xFF);
    int minutes = static_cast<int>((offset >> 16) & 0xFF);
    int hoursByte = SignedByte(static_cast<std::uint8_t>(offset >> 24));
    std::string hours = hoursByte < 0 ? std::to_string(hoursByte) : TwoDigits(hoursByte);
    return hours + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(frames);
}

std::string LoopTypeText(std::int32_t type) {
    std::string text = std::to_string(type);
    if (type == 0) {
        text += " (forward)";
    } else if (type == 1) {
        text += " (alternating)";
    } else if (type == 2) {
        text += " (reverse)";
    } else if (type >= 32) {
        text += " (manufacturer specific)";
    }
    return text;
}

} // namespace marlith
