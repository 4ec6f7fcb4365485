// Feeds arbitrary bytes through the structure view: the walk with every form decoder,
// the JSON writer, the tree text, --check's lines and --diff against a changed copy.
// A crash, hang, leak or sanitizer report is a finding, and so is a broken promise:
// containers balanced, chunks in file order and inside the file, JSON that parses, no
// output past its limit (a small one the input picks, so that the cuts run too), and
// every finding's code explained in docs/findings.md.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "structure/check_text.h"
#include "structure/diff.h"
#include "structure/diff_output.h"
#include "structure/finding_explanations.h"
#include "structure/findings.h"
#include "structure/json_writer.h"
#include "structure/tree_text.h"
#include "structure/walk.h"

namespace {

using namespace marlith::structure;

bool Explained(const std::string& code) {
    static const std::vector<std::string_view> codes = ExplainedCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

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
        if (finding.code.empty() || finding.message.empty() || !Explained(finding.code)) std::abort();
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

void ExpectJson(const std::string& json) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) std::abort();
}

void ExpectWithin(const std::string& output, std::uint64_t limit) {
    if (output.size() > limit) std::abort();
}

// A limit small enough to cut most outputs, with room for what every output must
// write whatever its limit: the head of a JSON object and the finding that ends it.
std::uint64_t SmallLimit(std::span<const std::uint8_t> data) {
    return 4096 + (data.empty() ? 0 : std::uint64_t{data[0]} * 64);
}

// Every output of the structure view under `limit`.
void CheckOutputsWithin(ByteSource& source, std::uint64_t limit) {
    std::string json;
    JsonWriter writer([&](std::string_view piece) { json += piece; }, limit);
    writer.Begin("fuzz.wav", source.Length());
    WalkStructure(source, writer);
    writer.End();
    ExpectWithin(json, limit);
    ExpectJson(json);

    std::string tree;
    WriteTree(source, [&](std::string_view piece) { tree += piece; }, {.full = true}, limit);
    ExpectWithin(tree, limit);

    std::string check;
    std::vector<Finding> findings = CollectFindings(source);
    WriteCheckLines("fuzz.wav", findings, [&](std::string_view piece) { check += piece; }, limit);
    ExpectWithin(check, limit);
}

// --diff of the input against a copy with one byte changed and a few cut off.
void CheckDiffWithin(std::span<const std::uint8_t> data, std::uint64_t limit) {
    std::vector<std::uint8_t> changed(data.begin(), data.end());
    if (!changed.empty()) {
        changed[changed.size() / 2] ^= 0x5A;
        changed.resize(changed.size() - std::min<std::size_t>(changed.size(), data[0] % 16));
    }
    ByteSource before = ByteSource::FromMemory(data);
    ByteSource after = ByteSource::FromMemory(changed);
    FileTree beforeTree = ReadTree(before);
    FileTree afterTree = ReadTree(after);
    DiffInput input{before, beforeTree, after, afterTree};
    DiffOptions options{.compareAudio = data.empty() || data[0] % 2 == 0};
    std::string text;
    DiffTextWriter textWriter([&](std::string_view piece) { text += piece; }, limit);
    DiffFiles(input, options, textWriter);
    textWriter.End();
    ExpectWithin(text, limit);
    std::string json;
    DiffJsonWriter jsonWriter([&](std::string_view piece) { json += piece; }, limit, "a.wav", "b.wav");
    bool differ = DiffFiles(input, options, jsonWriter);
    jsonWriter.End(!differ);
    ExpectWithin(json, limit);
    ExpectJson(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteSource source = ByteSource::FromMemory(std::span<const std::uint8_t>(data, size));

    PromiseChecker checker(size);
    WalkStructure(source, checker);
    checker.Done();

    std::string json;
    WriteFileJson(source, "fuzz.wav", [&](std::string_view piece) { json += piece; });
    ExpectJson(json);

    std::size_t treeBytes = 0;
    WriteTree(source, [&](std::string_view piece) { treeBytes += piece.size(); });
    if (treeBytes == 0) std::abort();

    std::span<const std::uint8_t> bytes(data, size);
    CheckOutputsWithin(source, SmallLimit(bytes));
    CheckDiffWithin(bytes, SmallLimit(bytes));
    return 0;
}
