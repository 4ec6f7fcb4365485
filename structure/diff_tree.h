// Every chunk of a file in file order, held compactly for --diff, which needs both files'
// trees at once: 24 bytes a chunk, and more only for the chunks that have more to say
// (containers, decoded fields, odd sizes and pad bytes, sizes the walk corrected, audio).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/four_cc.h"
#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::structure {

// A list that grows a block at a time, never copying what it holds, with no more than
// a block to spare: a tree of a million chunks costs their bytes and little more.
template <typename T>
class BlockList {
public:
    std::size_t size() const { return size_; }
    const T& operator[](std::size_t i) const { return blocks_[i / BlockSize][i % BlockSize]; }
    T& operator[](std::size_t i) { return blocks_[i / BlockSize][i % BlockSize]; }
    void push_back(T item) {
        if (size_ % BlockSize == 0) blocks_.push_back(std::make_unique<T[]>(BlockSize));
        (*this)[size_++] = std::move(item);
    }

private:
    static constexpr std::size_t BlockSize = 4096;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

class FileTree {
public:
    static constexpr std::uint32_t None = static_cast<std::uint32_t>(-1);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(nodes_.size()); }
    FourCC Id(std::uint32_t i) const { return nodes_[i].id; }
    std::uint64_t Offset(std::uint32_t i) const { return nodes_[i].offset; }
    std::uint64_t BodySize(std::uint32_t i) const { return nodes_[i].size; }
    bool IsContainer(std::uint32_t i) const { return Of(i).container; }
    std::optional<FourCC> Type(std::uint32_t i) const { return Of(i).type; }
    // The index after a container's last descendant; i + 1 for a leaf.
    std::uint32_t End(std::uint32_t i) const { return IsContainer(i) ? Of(i).end : i + 1; }
    // A container's children: direct ones only.
    std::uint32_t ChildCount(std::uint32_t i) const { return Of(i).children; }
    std::uint64_t StoredSize(std::uint32_t i) const { return HasExtra(i) ? Of(i).storedSize : BodySize(i); }
    Padding PadState(std::uint32_t i) const;
    // The bytes after the header the chunk takes in its parent, its pad byte included.
    std::uint64_t Span(std::uint32_t i) const;
    const Fields& FieldsOf(std::uint32_t i) const { return Of(i).fields; }
    // "data" anywhere, a SoundFont's "smpl" in LIST 'sdta'.
    bool IsAudio(std::uint32_t i) const { return Of(i).audio; }
    // An audio chunk's "fmt " (the nearest before it, in its container or one around
    // it); None when there is none, NoFormatNeeded for SoundFont samples.
    std::uint32_t FormatOf(std::uint32_t i) const { return Of(i).format; }
    static constexpr std::uint32_t NoFormatNeeded = None - 1;
    // What the chunk looks like without reading its body: its ID and size, and for a
    // container its type and the shapes of all its children.
    std::uint64_t Shape(std::uint32_t i) const;

    bool riff = true; // false when the file has no RIFF, RF64 or BW64 header
    bool cut = false; // the end of the file cuts the form short

    // The walk's chunks, as TreeBuilder hands them.
    void Add(const Chunk& chunk, bool container, bool audio, std::uint32_t format);
    void Close(std::uint32_t container, const Fields& fields, std::uint32_t children, std::uint64_t shape);

private:
    struct Node {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        FourCC id;
        std::uint32_t extra = None;
    };
    struct Extra {
        std::optional<FourCC> type;
        std::uint32_t end = 0;
        std::uint32_t children = 0;
        std::uint64_t storedSize = 0;
        Padding padding = Padding::NotNeeded;
        bool container = false;
        bool audio = false;
        std::uint32_t format = None;
        std::uint64_t shape = 0; // containers'
        Fields fields;
    };

    bool HasExtra(std::uint32_t i) const { return nodes_[i].extra != None; }
    const Extra& Of(std::uint32_t i) const { return HasExtra(i) ? extras_[nodes_[i].extra] : plain_; }

    BlockList<Node> nodes_;
    std::deque<Extra> extras_;
    Extra plain_; // what a chunk without extras has
};

// Walks the whole source into its tree. Throws std::bad_alloc for a tree past None - 2
// chunks, which no memory would hold anyway.
FileTree ReadTree(ByteSource& source);

} // namespace marlith::structure
