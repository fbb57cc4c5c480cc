/*
 * Keeps a pointer to the current arrangement, so that a check that fails can print the broken rule
 * and the machine to standard error before it aborts the process.
 */
#include "invariant.h"

#include <cstdio>
#include <cstdlib>

namespace tamsel::fuzz {
namespace {

const Arrangement* situation = nullptr;

}  // namespace

void SetSituation(const Arrangement* arrangement) { situation = arrangement; }

void Require(bool holds, const std::string& rule) {
  if (holds) return;
  const std::string machine = situation == nullptr ? std::string("(unknown)\n") : Describe(*situation);
  std::fprintf(stderr, "\ninvariant broken: %s\n--- machine ---\n%s---------------\n", rule.c_str(), machine.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace tamsel::fuzz
