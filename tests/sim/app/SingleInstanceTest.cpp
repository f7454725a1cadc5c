#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QEventLoop>
#include <QLockFile>
#include <QSemaphore>
#include <QThread>

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>

#include "app/SingleInstance.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
    const char* display;
    const char* name;
};

class SessionNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SessionNames, AreTheDisplayWithoutItsScreen) {
    EXPECT_EQ(SingleInstance::SessionName(GetParam().display), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Displays, SessionNames,
                         ::testing::Values(NameCase{":0", "_0"}, NameCase{":0.0", "_0"},
                                           NameCase{"unix:0", "_0"}, NameCase{"unix:0.0", "_0"},
                                           NameCase{"unix/:0", "_0"}, NameCase{":1.1", "_1"},
                                           NameCase{":12", "_12"}, NameCase{"otherhost:0", "otherhost_0"},
                                           NameCase{"localhost:10.0", "localhost_10"},
                                           NameCase{"host.example.org:3", "host.example.org_3"},
                                           NameCase{"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x_0"},
                                           NameCase{"", "_"}));

// Runs `part` in a child process, which may become another user or mount what it likes, and
// answers what it returned.
std::string InChild(const std::function<std::string()>& part) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string said = part();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += "\nthe child ended with status " + std::to_string(status);
    return said;
}

const passwd* Nobody() { return ::getpwnam("nobody"); }

// A running Zentaro: its SingleInstance on a thread of its own, whose event loop answers calls.
class Running {
public:
    // `takeOver`: when it finds the lock held, it takes it over, as when its holder did not answer.
    Running(const std::string& display, bool takeOver) {
        thread_.reset(QThread::create([this, display, takeOver] {
            SingleInstance instance(display);
            holds_ = instance.Claim() || (takeOver && instance.TakeOver());
            instance.OnCall([this] { ++calls_; });
            QEventLoop loop;
            started_.release();
            loop.exec();
        }));
        thread_->start();
        started_.acquire();
    }
    ~Running() {
        thread_->quit();
        thread_->wait();
    }
    bool Holds() const { return holds_; }
    int Calls() const { return calls_; }

private:
    std::unique_ptr<QThread> thread_;
    QSemaphore started_;
    std::atomic<bool> holds_{false};
    std::atomic<int> calls_{0};
};

// The lock and socket live in the user's runtime folder: here one of the test's own.
class Sessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        folder_ = fs::temp_directory_path() / ("zen_single_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::permissions(folder_, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        }
        fs::remove_all(folder_);
    }
    fs::path folder_;

private:
    std::string oldRuntime_;
};

TEST_F(Sessions, OneClaimPerDisplay) {
    SingleInstance first(":91"), sameScreenNamedOtherwise(":91.0"), byItsSocket("unix:91.0"),
        otherDisplay(":92");
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(sameScreenNamedOtherwise.Claim()) << "one display, one Zentaro";
    EXPECT_FALSE(byItsSocket.Claim()) << "one display, one Zentaro";
    EXPECT_TRUE(otherDisplay.Claim()) << "another display is another session";
    EXPECT_EQ(first.LockPath(), (folder_ / "zentaro-_91.lock").string());
    EXPECT_TRUE(first.Problems().empty());
}

TEST_F(Sessions, NoAnswerWhereNothingListens) {
    SingleInstance caller(":93");
    EXPECT_FALSE(caller.CallRunning(std::chrono::milliseconds(300)));
}

// A lock left by a killed Zentaro, whose process number may run a process of the same name
// since (here this test's own), is free at once: no process holds it.
TEST_F(Sessions, ALockLeftByAKilledZentaroIsTakenAtOnce) {
    const fs::path lock = folder_ / "zentaro-_94.lock";
    {
        QLockFile leftBehind(QString::fromStdString(lock.string()));
        ASSERT_TRUE(leftBehind.tryLock(0));
        // Left as a killed process leaves it: the file stays, with this process's number in it.
        fs::copy_file(lock, folder_ / "kept.lock");
    }
    fs::rename(folder_ / "kept.lock", lock);

    SingleInstance later(":94");
    EXPECT_TRUE(later.Claim());
    SingleInstance third(":94");
    EXPECT_FALSE(third.Claim()) << "taken, the lock is held again";
}

// The player's runtime folder holds a lock file of another user's (a start as root, say) whose
// process is gone or does not answer: the player's start takes it.
struct ForeignLock {
    const char* name;
    fs::perms mode;
    const char* start;
};
void PrintTo(const ForeignLock& c, std::ostream* out) { *out << c.name; }

class AnotherUsersLock : public Sessions, public ::testing::WithParamInterface<ForeignLock> {};

TEST_P(AnotherUsersLock, IsTakenByThePlayersStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "plays two users: needs root";
    const passwd* nobody = Nobody();
    ASSERT_NE(nobody, nullptr);
    const fs::path lock = folder_ / "zentaro-_95.lock";
    // This test's user's Zentaro died holding it.
    InChild([&]() -> std::string {
        QLockFile held(QString::fromStdString(lock.string()));
        held.tryLock(0);
        ::_exit(0);
    });
    ASSERT_TRUE(fs::exists(lock));
    fs::permissions(lock, GetParam().mode);
    // The player is nobody, whose runtime folder this is.
    ASSERT_EQ(::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    const std::string said = InChild([&]() -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            return "cannot become nobody";
        SingleInstance start(":95");
        std::string how = start.Claim()                                       ? "claimed"
                          : start.CallRunning(std::chrono::milliseconds(200)) ? "answered"
                          : start.TakeOver()                                  ? "taken over"
                                                                              : "refused";
        struct stat now {};
        if (::lstat(lock.c_str(), &now) == 0 && now.st_uid == ::getuid()) how += ", the player's lock";
        return how;
    });
    EXPECT_EQ(said, GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnotherUsersLock,
    ::testing::Values(ForeignLock{"Readable", fs::perms(0644), "claimed, the player's lock"},
                      ForeignLock{"Unreadable", fs::perms(0600), "taken over, the player's lock"}),
    [](const auto& info) { return std::string(info.param.name); });

// A holder that hangs (its thread runs no event loop) is taken over; when it ends at last, it
// leaves the lock and the socket, now the later start's, where they are.
TEST_F(Sessions, AHolderThatDoesNotAnswerIsTakenOverAndLeavesTheNewFilesAlone) {
    const fs::path lock = folder_ / "zentaro-_97.lock", socket = folder_ / "zentaro-_97.socket";
    {
        auto hung = std::make_unique<SingleInstance>(":97");
        ASSERT_TRUE(hung->Claim());
        Running second(":97", true);
        ASSERT_TRUE(second.Holds()) << "taken over from a holder that lives";
        hung.reset();
        EXPECT_TRUE(fs::exists(lock));
        EXPECT_TRUE(fs::is_socket(socket));
        SingleInstance third(":97");
        EXPECT_FALSE(third.Claim()) << "the second one holds the lock";
        EXPECT_TRUE(third.CallRunning(std::chrono::seconds(2))) << "and answers";
        EXPECT_EQ(second.Calls(), 1);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "its own files go with the holder";
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
}

// Whatever has the socket's name, a folder even, makes way for the holder's socket.
TEST_F(Sessions, AFolderByTheSocketsNameMakesWay) {
    fs::create_directories(folder_ / "zentaro-_96.socket" / "inside");
    Running first(":96", false);
    ASSERT_TRUE(first.Holds());
    SingleInstance second(":96");
    EXPECT_FALSE(second.Claim());
    EXPECT_TRUE(second.CallRunning(std::chrono::seconds(2)));
    EXPECT_EQ(first.Calls(), 1);
}

// Where XDG_RUNTIME_DIR is unset or unfit, the lock goes to a folder made for the user alone in
// the temporary folder; where that will not do either, the start runs unguarded. Each folder
// refused is named, with why.
enum class Runtime { Unset, Missing, File, OthersWrite, Others, ReadOnly };
enum class Own { Fresh, File, Link, Others };

struct FolderCase {
    const char* name;
    Runtime runtime;
    Own own;
    bool guarded;                       // the lock is in the user's own folder in the temporary folder
    std::vector<std::string> problems;  // {runtime} and {own} stand for the two folders
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class RuntimeFolders : public Sessions, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RuntimeFolders, AreTheUsersAloneOrNamed) {
    const FolderCase& c = GetParam();
    const fs::path runtime = folder_ / "runtime", temp = folder_ / "temp";
    const fs::path own = temp / ("zentaro-" + std::to_string(::geteuid()));
    const passwd* nobody = Nobody();
    const bool another = c.runtime == Runtime::Others || c.own == Own::Others;
    if (another && (::geteuid() != 0 || !nobody)) GTEST_SKIP() << "another user's folder: needs root";

    const std::string said = InChild([&]() -> std::string {
        fs::create_directories(temp);
        // Where the toolkit would make a runtime folder of its own, something else is.
        if (const passwd* me = ::getpwuid(::geteuid()))
            std::ofstream(temp / ("runtime-" + std::string(me->pw_name)));
        setenv("TMPDIR", temp.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        switch (c.runtime) {
        case Runtime::Unset: unsetenv("XDG_RUNTIME_DIR"); break;
        case Runtime::Missing: break;
        case Runtime::File: std::ofstream(runtime) << "x"; break;
        case Runtime::OthersWrite:
            fs::create_directories(runtime);
            fs::permissions(runtime, fs::perms(0777));
            break;
        case Runtime::Others:
            fs::create_directories(runtime);
            fs::permissions(runtime, fs::perms(0700));
            if (::chown(runtime.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "cannot prepare: chown";
            break;
        case Runtime::ReadOnly:
            fs::create_directories(runtime);
            // A mount of this process's own, read-only even for root.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("zen_single", runtime.c_str(), "tmpfs", MS_RDONLY, "mode=0700") != 0)
                return std::string("cannot prepare: ") + std::strerror(errno);
            break;
        }
        switch (c.own) {
        case Own::Fresh: break;
        case Own::File: std::ofstream(own) << "x"; break;
        case Own::Link:
            fs::create_directories(temp / "elsewhere");
            fs::permissions(temp / "elsewhere", fs::perms(0700));
            fs::create_directory_symlink(temp / "elsewhere", own);
            break;
        case Own::Others:
            fs::create_directories(own);
            fs::permissions(own, fs::perms(0700));
            if (::chown(own.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "cannot prepare: chown";
            break;
        }
        SingleInstance first(":95"), second(":95");
        std::string report = first.LockPath() + "\n";
        report += first.Claim() ? "claimed" : "refused";
        report += second.Claim() ? ", claimed" : ", refused";
        struct stat folder {};
        if (!first.LockPath().empty() &&
            ::lstat(fs::path(first.LockPath()).parent_path().c_str(), &folder) == 0) {
            report += (folder.st_mode & 07777) == 0700 ? ", 0700" : ", not 0700";
            report += folder.st_uid == ::geteuid() ? " mine" : " another's";
        }
        for (const std::string& problem : first.Problems()) report += "\n" + problem;
        return report;
    });
    if (said.rfind("cannot prepare", 0) == 0) GTEST_SKIP() << said;

    std::string expected = c.guarded ? (own / "zentaro-_95.lock").string() + "\nclaimed, refused, 0700 mine"
                                     : std::string("\nclaimed, claimed");
    for (std::string problem : c.problems) {
        for (const auto& [mark, path] : {std::pair{std::string("{runtime}"), runtime.string()},
                                         std::pair{std::string("{own}"), own.string()}}) {
            if (const std::size_t at = problem.find(mark); at != std::string::npos)
                problem.replace(at, mark.size(), path);
        }
        expected += "\n" + problem;
    }
    EXPECT_EQ(said, expected);
}

const std::string KeptInOwn = "; it is kept in {own} instead";
const std::string Unguarded = "; this Zentaro runs without it, and a second start will not find it";
const std::string RuntimeRefused =
    "the runtime folder {runtime} (XDG_RUNTIME_DIR) cannot hold the single-start lock: ";
const std::string OwnRefused = "the folder {own} cannot hold the single-start lock: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolders,
    ::testing::Values(
        FolderCase{"Unset", Runtime::Unset, Own::Fresh, true, {}},
        FolderCase{"Missing",
                   Runtime::Missing,
                   Own::Fresh,
                   true,
                   {RuntimeRefused + "No such file or directory" + KeptInOwn}},
        FolderCase{
            "AFile", Runtime::File, Own::Fresh, true, {RuntimeRefused + "it is not a folder" + KeptInOwn}},
        FolderCase{"WritableByOthers",
                   Runtime::OthersWrite,
                   Own::Fresh,
                   true,
                   {RuntimeRefused + "others can write in it" + KeptInOwn}},
        FolderCase{"AnotherUsers",
                   Runtime::Others,
                   Own::Fresh,
                   true,
                   {RuntimeRefused + "it is not this user's" + KeptInOwn}},
        FolderCase{"ReadOnly",
                   Runtime::ReadOnly,
                   Own::Fresh,
                   true,
                   {RuntimeRefused + "Read-only file system" + KeptInOwn}},
        FolderCase{
            "OwnIsAFile", Runtime::Unset, Own::File, false, {OwnRefused + "it is not a folder" + Unguarded}},
        FolderCase{"OwnIsALink",
                   Runtime::Unset,
                   Own::Link,
                   false,
                   {OwnRefused + "it is a symbolic link" + Unguarded}},
        FolderCase{"OwnIsAnotherUsers",
                   Runtime::Unset,
                   Own::Others,
                   false,
                   {OwnRefused + "it is not this user's" + Unguarded}},
        FolderCase{
            "NeitherWillDo",
            Runtime::ReadOnly,
            Own::File,
            false,
            {RuntimeRefused + "Read-only file system", OwnRefused + "it is not a folder" + Unguarded}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
