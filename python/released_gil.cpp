#include "python/released_gil.h"

#include <unistd.h>

#include <cxxabi.h>

namespace marlith::python {

ReleasedGil::~ReleasedGil() {
    try {
        PyEval_RestoreThread(state_);
    } catch (abi::__forced_unwind&) {
        // The interpreter is gone for this thread: it never runs Python again.
        for (;;) ::pause();
    }
}

} // namespace marlith::python
