// ds64's table: the first entry of an ID gives its size, and a long table keeps no more
// entries than chunks can follow ds64 in the file.
#include <gtest/gtest.h>

#include "structure/fields/decoders.h"
#include "structure/fields/ds64.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

// RF64 with ds64 at 12 holding `entries`, then `chunksAfter` empty chunks.
Bytes Rf64WithTable(const std::vector<std::pair<std::string, std::uint64_t>>& entries, int chunksAfter) {
    Bytes table;
    for (const auto& [id, size] : entries) table = std::move(table) + Text(id) + Le64(size);
    Bytes ds64 = Chunk("ds64", Le64(0) + Le64(0) + Le64(0) + Le32(static_cast<std::int64_t>(entries.size())) + table);
    Bytes after;
    for (int i = 0; i < chunksAfter; ++i) after = std::move(after) + Chunk("junk", {});
    return Text("RF64") + Le32(0xFFFFFFFF) + Text("WAVE") + ds64 + after;
}

TEST(Ds64Table, FirstEntryOfAnIdGivesItsSize) {
    Bytes file = Rf64WithTable({{"big1", 10}, {"big2", 20}, {"big1", 30}}, 4);
    structure::ByteSource source = structure::ByteSource::FromMemory(file);
    std::optional<structure::Ds64> ds64 = structure::ParseDs64(source, 12);
    ASSERT_TRUE(ds64);
    EXPECT_EQ(ds64->table.size(), 3u);
    EXPECT_EQ(ds64->SizeOf(FourCC("big1")), std::optional<std::uint64_t>(10));
    EXPECT_EQ(ds64->SizeOf(FourCC("big2")), std::optional<std::uint64_t>(20));
    EXPECT_EQ(ds64->SizeOf(FourCC("none")), std::nullopt);
}

// Past the entries every list shows, no more than one per chunk that can follow.
TEST(Ds64Table, KeepsNoMoreEntriesThanChunksCanFollowIt) {
    const int listed = static_cast<int>(structure::MaxListedRecords);
    struct Case {
        const char* what;
        int entries;
        int chunksAfter;
        std::size_t kept;
    };
    const Case cases[] = {
        {"a short table, nothing after it", 5, 0, 5},
        {"a long table, few chunks after it", listed + 10, 3, structure::MaxListedRecords},
        {"a long table, as many chunks after it", listed + 10, listed + 10, structure::MaxListedRecords + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::uint64_t>> entries(static_cast<std::size_t>(c.entries), {"unus", 1});
        Bytes file = Rf64WithTable(entries, c.chunksAfter);
        structure::ByteSource source = structure::ByteSource::FromMemory(file);
        std::optional<structure::Ds64> ds64 = structure::ParseDs64(source, 12);
        ASSERT_TRUE(ds64);
        EXPECT_EQ(ds64->tableLength, static_cast<std::uint32_t>(c.entries));
        EXPECT_EQ(ds64->table.size(), c.kept);
    }
}

} // namespace
} // namespace marlith::test
