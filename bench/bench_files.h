// The files the benchmarks read, written on demand: large in what they declare or hold,
// cheap to make.
#pragma once

#include <cstdint>
#include <filesystem>

namespace marlith::bench {

// A WAVE form of `count` chunks, each an unknown ID with a 4-byte text body: two
// report lines per chunk (header and preview).
void WriteTinyChunks(const std::filesystem::path& path, std::int64_t count);

// A WAVE form of one LIST 'INFO' holding `count` ICMT chunks of 2 bytes: every chunk
// decoded into fields.
void WriteInfoComments(const std::filesystem::path& path, std::int64_t count);

// A SoundFont bank whose "shdr" table lists `count` sample headers.
void WriteSampleHeaders(const std::filesystem::path& path, std::int64_t count);

// A WAVE file of `length` bytes, nearly all of it one "data" body that is never written:
// the file is sparse. An INFO list after the body makes the walk go to the far end.
void WriteSparseWave(const std::filesystem::path& path, std::int64_t length);

// An RF64 WAVE file of `length` bytes, made in `directory` unless it is there: ds64,
// fmt, a data body that is a hole, and an INFO list at the far end, so the walk has to
// go there.
std::filesystem::path SparseRf64File(const std::filesystem::path& directory, std::uint64_t length);

// The benchmark files by name, made in `directory` unless they are there already.
std::filesystem::path TinyChunksFile(const std::filesystem::path& directory, std::int64_t count);
std::filesystem::path InfoCommentsFile(const std::filesystem::path& directory, std::int64_t count);
std::filesystem::path SampleHeadersFile(const std::filesystem::path& directory,
                                        std::int64_t count);
std::filesystem::path SparseWaveFile(const std::filesystem::path& directory, std::int64_t length);

} // namespace marlith::bench
