// A chunk's true size from the size its header (or ds64) gives and the room its parent
// leaves. Numbers only: the walk reads the bytes and reports what the kind says.
#pragma once

#include <cstdint>

#include "core/layouts/riff.h"

namespace marlith::structure {

using layouts::riff::ChunkHeaderSize;

// The form is sized against the file; a chunk against its parent.
enum class Sized { Form, Chunk };

struct SizeClaim {
    Sized what = Sized::Chunk;
    std::uint64_t stored = 0;    // as the header or ds64 gives it
    std::uint64_t available = 0; // from the body's start to the parent's end (the file's, for the form)
    bool fromDs64 = false;       // `stored` is ds64's, so it cannot have wrapped
    bool ds64Missing = false;    // an RF64 or BW64 form without ds64: its 32-bit size means nothing
    bool parentEndsFile = false; // the parent ends where the file does (always, for the form)
    bool parentWhole = false;    // the parent's own stored size stands: the file is not cut inside it
    bool isData = false;         // the chunk is "data"
};

// How the true size was found; every kind but Stored has its finding, except NoDs64,
// whose finding the walk gave when ds64 was not there.
enum class SizeKind {
    Stored,          // the stored size stands
    NoDs64,          // the form without ds64: the rest of the file
    Wrapped,         // a 32-bit size that wrapped past 4 GiB: the rest of the file, less a last pad byte
    Placeholder,     // a size a streaming writer left: the rest of the file
    DataPlaceholder, // "data" of size 0 before the end of the file: the rest of it, unless the
                     // bytes after it make a chunk header (which only the walk can read)
    Ds64TooLarge,    // ds64 gives more than the parent holds: cut there
    Truncated,       // runs past the end of the file, where its parent is cut too: cut there
    PastParent,      // runs past its parent (a whole parent that ends the file too): cut there
    TooSmall,        // the form ends before the file, and its chunks run on to the end of the
                     // file: the rest of the file (only the walk, which reads the chunks, finds it)
};

struct ResolvedSize {
    std::uint64_t size = 0;
    SizeKind kind = SizeKind::Stored;

    friend bool operator==(const ResolvedSize&, const ResolvedSize&) = default;
};

ResolvedSize ResolveSize(const SizeClaim& claim);

// A size a streaming writer leaves: 0, 0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFF000, 0x7FFF0000 or
// 0x7FFFFFFF. A size derived from one (espeak-ng and sox give the form data's
// 0x7FFFF000 plus the headers before data) only the walk, which reads the chunks, finds.
bool IsPlaceholderSize(std::uint64_t size);

} // namespace marlith::structure
