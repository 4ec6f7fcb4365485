// The differences between the decoded fields of one chunk in two files, down to the
// items of lists and the fields of records; a text that is long or holds line breaks
// (iXML, axml, CodingHistory, an INFO comment) line by line, so that one word changed
// is one line, not the whole text twice.
#pragma once

#include "structure/diff.h"

namespace marlith::structure {

// Texts longer than this are compared line by line even on one line.
constexpr std::size_t LongText = 120;

// Hands each difference to `sink`; past MaxFieldDifferences they are only counted, in
// one MoreFieldDifferences. True when any field differs.
bool CompareFields(const ChunkPath& path, const Fields& before, const Fields& after, DiffSink& sink);

// True when the two have the same fields with the same values, in any order.
bool SameFields(const Fields& before, const Fields& after);

} // namespace marlith::structure
