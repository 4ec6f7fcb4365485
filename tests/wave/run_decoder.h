// Runs one decoder over a chunk body held in memory, at indentation level 0, and
// keeps what it wrote, whether it faulted and how far it read.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"
#include "support/riff_builder.h"

namespace marlith::test {

struct DecoderRun {
    std::string report;
    bool faulted = false;
    std::int64_t position = 0; // read position when the decoder returned
};

template <typename Decode>
DecoderRun RunDecoder(const Bytes& body, Decode decode) {
    WalkContext ctx;
    ctx.file.OpenMemory(body);
    DecoderRun run;
    try {
        decode(ctx);
    } catch (const WalkFault&) {
        run.faulted = true;
    }
    run.report = ctx.report.ReportText;
    run.position = ctx.file.Tell();
    ctx.file.Close();
    return run;
}

} // namespace marlith::test
