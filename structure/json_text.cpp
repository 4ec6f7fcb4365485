#include "structure/json_text.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/internal/dtoa.h>

#include "structure/text.h"

namespace marlith::structure {

void JsonText::Quoted(std::string_view text) {
    // Most texts are plain: copied while checked, in one pass.
    if (char* end = PlainQuoted(Room(text.size() + 2), text)) {
        Commit(end);
        return;
    }
    Append(JsonStringOfText(ValidUtf8(text)));
}

void JsonText::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // RapidJSON's own shortest form, so that numbers read as they always have.
    char digits[32];
    char* end = rapidjson::internal::dtoa(value, digits);
    Value(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonText::Grow(std::size_t count) {
    std::size_t capacity = std::max<std::size_t>({capacity_ * 2, size_ + count, 4096});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

} // namespace marlith::structure
