#pragma once
#include <memory>
#include <string>

class QObject;

// Plays a .wav file once without waiting for it. A missing or unreadable file
// plays nothing and reports nothing; one whose header disagrees with its size
// plays nothing and is named in the debug log. The player (Qt Multimedia) is
// loaded when the first file is played, and stays.
class StartupSound {
public:
    StartupSound();
    ~StartupSound();
    StartupSound(const StartupSound&) = delete;
    StartupSound& operator=(const StartupSound&) = delete;

    // True when playing was started.
    bool Play(const std::string& path);

private:
    std::unique_ptr<QObject> effect_;
};
