#pragma once
#include "imaging/Search.h"

// Puts the sight's tolerance back to 0 when the scope ends, whichever way it ends.
class MatchToleranceScope {
public:
    explicit MatchToleranceScope(Sight& sight) : sight_(sight) {}
    ~MatchToleranceScope() { sight_.tolerance = 0; }
    MatchToleranceScope(const MatchToleranceScope&) = delete;
    MatchToleranceScope& operator=(const MatchToleranceScope&) = delete;

private:
    Sight& sight_;
};
