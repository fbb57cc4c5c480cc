// Stops the run when the program breaks one of its rules, after saying which
// rule and on what machine, so that a crash input comes with its reason.
#pragma once

#include <string>

#include "arrangement.h"

namespace tamsel::fuzz {

// The machine described in failure reports; it must outlive the run.
void SetSituation(const Arrangement* arrangement);

// Aborts with "invariant broken: <rule>" unless holds.
void Require(bool holds, const std::string& rule);

}  // namespace tamsel::fuzz
