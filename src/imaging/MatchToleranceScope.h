#pragma once
#include "imaging/Search.h"

// Puts MatchTolerance back to 0 when the scope ends, whichever way it ends.
class MatchToleranceScope {
public:
    MatchToleranceScope() = default;
    ~MatchToleranceScope() { MatchTolerance = 0; }
    MatchToleranceScope(const MatchToleranceScope&) = delete;
    MatchToleranceScope& operator=(const MatchToleranceScope&) = delete;
};
