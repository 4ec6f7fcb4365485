/*
 * OpenOperand turns an operand into something to read, based on what SourceOf returns. Without a
 * descriptor, the path is opened as a file. Otherwise the stream is read whole into `streamBytes`,
 * and the ByteSource reads that vector from memory; when the read fails, there is no source and
 * the reason is in `whyNot`.
 */
#include "cli/structure_source.h"

#include <utility>

#include "cli/input.h"
#include "core/files/read_stream.h"

namespace marlith::cli {

// Moving `streamBytes` keeps its buffer, so a moved OperandSource still reads it.
OperandSource OpenOperand(const std::string& operand) {
    OperandSource opened;
    Source where = SourceOf(operand);
    if (where.descriptor < 0) {
        opened.source = structure::ByteSource::OpenFile(where.path, opened.whyNot);
        return opened;
    }
    StreamBytes stream = ReadStream(where.descriptor);
    if (!stream.error.empty()) {
        opened.whyNot = std::move(stream.error);
        return opened;
    }
    opened.streamBytes = std::move(stream.bytes);
    // The source is made from the member after the move, so it reads bytes that the returned
    // OperandSource owns.
    opened.source = structure::ByteSource::FromMemory(opened.streamBytes);
    return opened;
}

} // namespace marlith::cli
