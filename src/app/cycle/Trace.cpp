/*
 * Turns ticks, clicks and end-of-game readings into JSON objects and appends each as a line of the
 * trace. The free functions only build text, so a record can be formatted without a file, and the
 * log's methods pass that text to one shared writer.
 */
#include "app/cycle/Trace.h"

#include <cstdio>

#include "platform/JsonText.h"

TraceLog::TraceLog(const std::string& path) : out_(path, std::ios::app) {}

void TraceLog::Tick(std::uint32_t tickCount, const TickRecord& record, const std::string& status) {
    Line(TickJson(tickCount, record, status));
}

void TraceLog::Click(std::uint32_t tickCount, Point screen, MouseButton button) {
    Line(ClickJson(tickCount, screen, button));
}

void TraceLog::Game(std::uint32_t tickCount, const GameRead& read) { Line(GameJson(tickCount, read)); }

void TraceLog::Line(const std::string& json) {
    // A trace whose file could not be opened drops its lines silently, so callers may log without
    // checking first.
    if (!out_.is_open()) return;
    out_ << json << '\n';
    out_.flush();
}

std::string TickJson(std::uint32_t tickCount, const TickRecord& record, const std::string& status) {
    std::string json = "{\"kind\":\"tick\",\"tick\":" + std::to_string(tickCount) +
                       ",\"timer\":" + std::to_string(record.timerId) + ",\"status\":" + JsonString(status) +
                       ",\"signature\":" + (record.signature ? JsonString(*record.signature) : "null") +
                       ",\"actions\":";
    // No decision and an empty decision stay distinct: unset actions give null, an empty list
    // gives [], and the actions 3 and 7 give [3,7].
    if (record.actions) {
        json += '[';
        for (std::size_t i = 0; i < record.actions->size(); ++i) {
            if (i) json += ',';
            json += std::to_string((*record.actions)[i]);
        }
        json += ']';
    } else {
        json += "null";
    }
    // %g drops trailing zeros, so a scale of 1.0 is written as 1 and 1.25 as 1.25.
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", record.scale);
    return json + ",\"scale\":" + scale + '}';
}

std::string ClickJson(std::uint32_t tickCount, Point screen, MouseButton button) {
    // The kind field tells a reader which of the three line shapes follows.
    return "{\"kind\":\"click\",\"tick\":" + std::to_string(tickCount) +
           ",\"x\":" + std::to_string(screen.x) + ",\"y\":" + std::to_string(screen.y) + ",\"button\":\"" +
           (button == MouseButton::Left ? "left" : "right") + "\"}";
}

std::string GameJson(std::uint32_t tickCount, const GameRead& read) {
    return "{\"kind\":\"game\",\"tick\":" + std::to_string(tickCount) +
           ",\"counted\":" + (read.counted ? "true" : "false") + ",\"score\":" + std::to_string(read.score) +
           ",\"tokens\":" + std::to_string(read.tokens) + ",\"games\":" + std::to_string(read.games) +
           ",\"hiscore\":" + std::to_string(read.hiScore) + "}";
}
