// The fields of the chunks users ask about, and the checks that need a whole form.
// The walk owns one FormDecoder per RIFF, RF64 or BW64 form and tells it of every
// chunk in file order; the decoder reads what it shows, through the source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::structure {

using FindingSink = std::function<void(Finding)>;
// Counts a finding of the code that would not be listed, and then returns true; false,
// counting nothing, when it would be listed.
using FindingCounted = std::function<bool(std::string_view code, Severity severity)>;

// The sample rate of the first "fmt " among the few chunks after `chunk`, which the walk
// looks ahead for: a decoder needing it before fmt (bext often precedes fmt) asks the
// walk rather than read past its own chunk.
using SampleRateAhead = std::function<std::optional<std::uint32_t>(const Chunk& chunk)>;

struct Ds64;
class FieldSink;

class FormDecoder {
public:
    // `ds64`: RF64's and BW64's, which the walk parsed before the chunks and keeps.
    // `fieldsWanted`: false when no one reads the chunks' fields (Visitor::WantsFields).
    FormDecoder(ByteSource& source, FourCC formType, FindingSink findings, FindingCounted counted,
                SampleRateAhead sampleRateAhead, const Ds64* ds64 = nullptr, bool fieldsWanted = true);
    ~FormDecoder();
    FormDecoder(const FormDecoder&) = delete;
    FormDecoder& operator=(const FormDecoder&) = delete;

    // A container inside the form opens (a LIST); its children follow.
    void Enter(const Chunk& container, FourCC parentType);
    // A leaf chunk: its fields are decoded into `fields`.
    void Leaf(const Chunk& chunk, FourCC parentType, FieldSink& fields);
    // A container closes; fields that sum up its children go into container.fields.
    void Leave(Chunk& container);
    // The form's last chunk was walked: the checks that need the whole form run and
    // the form gets its summary fields.
    void Finish(Chunk& form);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace marlith::structure
