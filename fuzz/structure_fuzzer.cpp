// Feeds arbitrary bytes through the structure view: the walk with every form decoder,
// the JSON writer and the tree text. A crash, hang, leak or sanitizer report is a
// finding, and so is a broken promise of the walk: containers balanced, chunks in file
// order and inside the file, JSON that parses.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "structure/json_writer.h"
#include "structure/tree_text.h"
#include "structure/walk.h"

namespace {

using namespace marlith::structure;

class PromiseChecker : public Visitor {
public:
    explicit PromiseChecker(std::uint64_t length) : length_(length) {}

    void Enter(const Chunk& container) override {
        Check(container);
        ends_.push_back(container.offset + 8 + container.size);
    }
    void Leaf(const Chunk& chunk) override { Check(chunk); }
    void Leave(const Chunk&) override {
        if (ends_.empty()) std::abort();
        ends_.pop_back();
    }
    void Report(const Finding& finding) override {
        if (finding.code.empty() || finding.message.empty()) std::abort();
    }
    void Done() const {
        if (!ends_.empty()) std::abort();
    }

private:
    void Check(const Chunk& chunk) {
        // Each chunk starts after the one before, lies inside the file and its parent,
        // and sits one level below the containers still open.
        if (seen_ && chunk.offset <= lastOffset_) std::abort();
        if (chunk.offset + 8 + chunk.size > length_ || chunk.size > length_) std::abort();
        if (!ends_.empty() && chunk.offset + 8 + chunk.size > ends_.back()) std::abort();
        if (chunk.depth != static_cast<int>(ends_.size())) std::abort();
        seen_ = true;
        lastOffset_ = chunk.offset;
    }

    std::uint64_t length_;
    std::vector<std::uint64_t> ends_;
    bool seen_ = false;
    std::uint64_t lastOffset_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSource source = ByteSource::FromMemory(std::span<const std::uint8_t>(data, size));

    PromiseChecker checker(size);
    WalkStructure(source, checker);
    checker.Done();

    std::string json;
    WriteFileJson(source, "fuzz.wav", [&](std::string_view piece) { json += piece; });
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) std::abort();

    std::size_t treeBytes = 0;
    WriteTree(source, [&](std::string_view piece) { treeBytes += piece.size(); }, false);
    if (treeBytes == 0) std::abort();
    return 0;
}
