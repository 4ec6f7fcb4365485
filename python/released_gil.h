// The GIL let go for work that touches no Python object, so that threads walk files
// at once; taken back when the scope ends.
//
// At interpreter exit Python before 3.14 ends a daemon thread that asks for the GIL
// back with pthread_exit. Its unwinding cannot leave the destructor that asked (a
// destructor is noexcept), so the process would abort; and were it let through, the
// frames above would drop references to Python objects without the GIL. Such a thread
// is parked instead until the process ends, as Python 3.14 itself does.
#pragma once

#include <Python.h>

namespace marlith::python {

class ReleasedGil {
public:
    ReleasedGil() : state_(PyEval_SaveThread()) {}
    ~ReleasedGil();
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

private:
    PyThreadState* state_;
};

} // namespace marlith::python
