// The one thing the program does before it ends on a failure of the C++
// runtime (runtime_failure.cpp): a call that may neither allocate nor
// fail in any way the runtime would have to answer.
#pragma once

namespace tamsel {

// The exit code of a failed runtime, apart from every other code the program
// ends with (listed in the README and docs/integration.md).
inline constexpr unsigned kExitRuntimeFailure = 9;

// lastWords is called with the exit code (9) once, just before the
// program ends that way; nullptr for nothing.
void SetRuntimeFailureLastWords(void (*lastWords)(unsigned exitCode));

}  // namespace tamsel
