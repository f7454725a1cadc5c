#include <cstdio>

#include "app/analyse/AnalyseResult.h"
#include "platform/JsonText.h"

namespace {

// JsonString has to bring the quotes as well as the escapes, since none are added here.
void AppendString(std::string& out, const std::string& text) { out += JsonString(text); }

void AppendPoint(std::string& out, Point p) {
    out += '[' + std::to_string(p.x) + ", " + std::to_string(p.y) + ']';
}

void AppendPoints(std::string& out, const std::vector<Point>& points) {
    out += '[';
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The separator goes before each point but the first, so no comma trails: two points give
        // [[1, 2], [3, 4]], none give [].
        if (i) out += ", ";
        AppendPoint(out, points[i]);
    }
    out += ']';
}

// A value of 0 is written as 0; null means there is no value.
void AppendOptionalInt(std::string& out, const std::optional<std::int32_t>& value) {
    out += value ? std::to_string(*value) : "null";
}

void AppendReading(std::string& out, const std::optional<AnalyseReading>& reading) {
    if (!reading) {
        out += "null";
        return;
    }
    out += "{\"layoutNumber\": " + std::to_string(reading->layoutNumber);
    out += ", \"choiceNumber\": " + std::to_string(reading->choiceNumber);
    out += ", \"markerPoints\": ";
    AppendPoints(out, reading->markerPoints);
    out += ", \"clickPoints\": ";
    AppendPoints(out, reading->clickPoints);
    out += '}';
}

void AppendRects(std::string& out, const std::vector<std::pair<ScreenElement, Rect>>& rects) {
    out += '{';
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i].second;
        if (i) out += ", ";
        AppendString(out, std::to_string(Index(rects[i].first)));
        out += ": [" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
               std::to_string(r.right) + ", " + std::to_string(r.bottom) + ']';
    }
    out += '}';
}

}  // namespace

std::string AnalyseJson(const AnalyseResult& result) {
    std::string out = "{\"located\": ";
    out += result.located ? "true" : "false";
    out += ", \"screenKind\": " + std::to_string(ToNumber(result.screenKind));
    out += ", \"origin\": ";
    AppendPoint(out, result.origin);
    out += ", \"signature\": ";
    AppendString(out, result.signature);
    out += ", \"noGameCount\": ";
    out += result.noGameCount ? "true" : "false";
    out += ", \"reading\": ";
    AppendReading(out, result.reading);
    out += ", \"tokens\": ";
    AppendOptionalInt(out, result.tokens);
    out += ", \"score\": ";
    AppendOptionalInt(out, result.score);
    out += ", \"actions\": [";
    for (std::size_t i = 0; i < result.actions.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(result.actions[i]);
    }
    out += "], \"target\": ";
    if (result.target) {
        AppendPoint(out, *result.target);
    } else {
        out += "null";
    }
    out += ", \"elementRects\": ";
    AppendRects(out, result.elementRects);
    out += '}';
    return out;
}
