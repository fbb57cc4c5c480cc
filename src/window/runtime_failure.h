// The one thing the program does before it ends on a failure of the C++
// runtime (runtime_failure.cpp): a call that may neither allocate nor
// fail in any way the runtime would have to answer.
#pragma once

#include "flow/exit_code.h"

namespace tamsel {

// lastWords is called with the exit code (ExitCode::kRuntimeFailure, 9) once, just before the
// program ends that way; nullptr for nothing.
void SetRuntimeFailureLastWords(void (*lastWords)(unsigned exitCode));

}  // namespace tamsel
