/*
 * Reads the --files-from list whole, from standard input for "-" or from a file it opens and
 * closes itself, and splits it into names at newlines or NUL bytes. A failure to open or read
 * comes back as error text with no names.
 */
#include "cli/names_from.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/errno_text.h"
#include "core/files/read_stream.h"

namespace marlith::cli {

std::vector<std::string> SplitNames(std::string_view text, char separator) {
    std::vector<std::string> names;
    while (!text.empty()) {
        std::size_t end = text.find(separator);
        std::string_view name = text.substr(0, end);
        if (!name.empty()) names.emplace_back(name);
        // With no separator left, end is npos: substr keeps the rest, and all of it is then
        // dropped, which ends the loop. For example, "a", two newlines, then "b" gives the names
        // "a" and "b".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return names;
}

NameList ReadNameList(const std::string& listPath, bool nulSeparated) {
    NameList list;
    bool standardInput = listPath == "-";
    // A list is read as a stream: it may well be a pipe (<(find ...)).
    int descriptor = standardInput ? STDIN_FILENO : ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        list.error = ErrnoText(errno);
        return list;
    }
    StreamBytes stream = ReadStream(descriptor);
    if (!standardInput) ::close(descriptor);
    if (!stream.error.empty()) {
        list.error = std::move(stream.error);
        return list;
    }
    std::string_view text(reinterpret_cast<const char*>(stream.bytes.data()), stream.bytes.size());
    list.names = SplitNames(text, nulSeparated ? '\0' : '\n');
    return list;
}

} // namespace marlith::cli
