// What a failed system call's errno means, in words ("No such file or directory").
#pragma once

#include <string>

namespace marlith {

std::string ErrnoText(int error);

} // namespace marlith
