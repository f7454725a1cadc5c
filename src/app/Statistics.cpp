/*
 * Counts finished games, once for each stay on the end-of-game screen, which it knows by the play
 * button in the signature. UpdateStatistics disarms GameArmed when it counts and arms it again on
 * another screen with the game in front, so repeated sightings add nothing. The totals then go to
 * the status fields and, where there is one, the trace.
 */
#include "app/Statistics.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/BaseTemplateDlg.h"
#include "discovery/GameLocation.h"
#include "platform/Platform.h"

std::int32_t GamesPlayed = 0;
std::int32_t HiScore = 0;
std::int32_t TokensTotal = 0;
bool GameArmed = true;

namespace {
// Counts stop at the largest value instead of overflowing.
std::int32_t SaturatingAdd(std::int32_t total, std::int32_t amount) {
    // Comparing with the maximum less the amount avoids the overflow itself, for amounts of zero
    // or more: 2147483600 plus 100 exceeds the limit 2147483547 and gives 2147483647.
    return total > std::numeric_limits<std::int32_t>::max() - amount
               ? std::numeric_limits<std::int32_t>::max()
               : total + amount;
}

std::string Counted(const char* format, std::int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

void CBaseTemplateDlg::UpdateStatistics(const ScreenSignature& signature) {
    if (signature.size() <= PlayButtonElement || signature[PlayButtonElement] != ElementFound) {
        // Another screen seen with the game in front arms the next end-of-game screen.
        if (screen.IsGameForeground()) GameArmed = true;
        return;
    }
    if (!GameArmed) return;
    GameArmed = false;
    if (!screen.locator.noGameCount) GamesPlayed = SaturatingAdd(GamesPlayed, 1);
    // A negative reading counts as zero, which also keeps SaturatingAdd's subtraction in range.
    const std::int32_t tokens = std::max(screen.ReadTokens(), 0);
    const std::int32_t score = std::max(screen.ReadScore(), 0);
    if (score > HiScore) HiScore = score;
    TokensTotal = SaturatingAdd(TokensTotal, tokens);
    SetStatus(2, Counted("Games: %d", GamesPlayed));
    SetStatus(3, Counted("HiScore: %d", HiScore));
    if (trace_)
        trace_->Game(TheEventLoop().TickCount(),
                     {!screen.locator.noGameCount, score, tokens, GamesPlayed, HiScore});
}
