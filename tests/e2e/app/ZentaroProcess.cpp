/*
 * Starts a copy of the program as a child process and follows it through pid_, which is positive
 * only until the child is reaped. Running polls without blocking and, once the child has ended,
 * reaps it and clears pid_. Signals are sent only while pid_ is positive, so a process number the
 * system has reused is not hit.
 */
#include "ZentaroProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ZentaroProcess::ZentaroProcess(const std::filesystem::path& folder, const std::vector<std::string>& args)
    : log_(folder / "zentaro.log") {
    const std::filesystem::path program = folder / "zentaro";
    // A copy started before may still hold its file busy after it ended (the kernel lets go of an
    // ended program's image in its own time): a new file in its place is always writable.
    std::filesystem::remove(program);
    std::filesystem::copy_file(ZENTARO_PROGRAM, program);
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> raw;
        // The pointers refer into argv's strings, so argv must stay unchanged until execv.
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test process, and ExitStatus then gives 127.
        _exit(127);
    }
}

ZentaroProcess::~ZentaroProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 500 polls 10 ms apart allow about 5 seconds before SIGKILL.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool ZentaroProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
        return false;
    }
    return true;
}

std::optional<int> ZentaroProcess::ExitStatus() {
    // Reaps a child that has ended, as exitStatus_ is set only there.
    Running();
    return exitStatus_;
}

void ZentaroProcess::Terminate() {
    // Keeps pid_, so that Running or the destructor can still reap the child.
    if (pid_ > 0) kill(pid_, SIGTERM);
}

void ZentaroProcess::KillAbruptly() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ZentaroProcess::Output() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    // A last line without a newline counts too; a file that cannot be opened gives no lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
