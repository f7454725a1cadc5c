#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The program under test, copied into a folder of its own (so that its settings
// file and logs are the test's) and started as a child process on this display.
class ZentaroProcess {
public:
    ZentaroProcess(const std::filesystem::path& folder, const std::vector<std::string>& args);
    ~ZentaroProcess();  // ends the program
    ZentaroProcess(const ZentaroProcess&) = delete;
    ZentaroProcess& operator=(const ZentaroProcess&) = delete;

    bool Running();
    // How it ended by itself (its exit status); nothing while it runs or when a signal ended it.
    std::optional<int> ExitStatus();
    // Tells it to end, as a desktop's logout or `kill` does (SIGTERM), and does not wait.
    void Terminate();
    // Ends it at once, as `kill -9` would: nothing of it is cleaned up.
    void KillAbruptly();
    // What the program wrote on its standard output and error.
    std::string Output() const;

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

// The lines of a text file as they are now.
std::vector<std::string> ReadLines(const std::filesystem::path& path);
