/*
 * Turns an errno into its generic-category message text.
 */
#include "core/files/errno_text.h"

#include <system_error>

namespace marlith {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace marlith
