#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel gives up after 40 links in a row; so do we.
constexpr int MaxLinks = 40;

std::string ErrorText(int error) { return std::strerror(error); }

std::string TypeProblem(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a regular file";
    return "not a regular file";
}

std::string Folder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (it may not exist yet).
bool FollowLinks(const std::string& path, std::string& target, std::string& why) {
    target = path;
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            why = ErrorText(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            why = n < 0 ? ErrorText(errno) : "symbolic link changed while being read";
            return false;
        }
        const std::string next(link.data(), static_cast<std::size_t>(n));
        target = next.front() == '/' ? next : Folder(target) + "/" + next;
    }
    why = "too many symbolic links";
    return false;
}

bool WriteAll(int fd, const std::string& bytes, std::string& why) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? ErrorText(errno) : "nothing written";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

mode_t UserMask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

mode_t NewFileMode() { return 0666 & ~UserMask(); }
mode_t NewFolderMode() { return 0777 & ~UserMask(); }

// The names in a folder but "." and "..".
bool FolderNames(const std::string& folder, std::vector<std::string>& names, std::string& why) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        why = folder + ": " + ErrorText(errno);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) why = folder + ": " + ErrorText(error);
    return error == 0;
}

// Renames an entry to a name that nothing holds yet; errno says why not.
bool MoveEntry(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: looked at first, and renamed.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// The rename is on disk only once the folder is.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string& why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = errno != ENOENT                 ? ErrorText(errno)
              : lstat(path.c_str(), &st) == 0 ? "a symbolic link to a missing file"
                                              : "no such file";
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = TypeProblem(st);
        return -1;
    }
    // Non-blocking, in case something else was put at the path since it was looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrorText(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = TypeProblem(st);
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileRead ReadRegularFile(const std::string& path, std::uint64_t maxBytes) {
    FileRead result;
    const int fd = OpenRegularFile(path, result.why);
    if (fd < 0) return result;
    struct stat st {};
    fstat(fd, &st);
    result.size = static_cast<std::uint64_t>(st.st_size);
    result.bytes.resize(static_cast<std::size_t>(std::min(result.size, maxBytes)));
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n = read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.why = ErrorText(errno);
            close(fd);
            return result;
        }
        if (n == 0) break;  // the file shrank meanwhile
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    close(fd);
    result.ok = true;
    return result;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, std::string& why) {
    std::string target;
    if (!FollowLinks(path, target, why)) return false;
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            why = TypeProblem(st);
            return false;
        }
        // Root may write anything; a file nobody may write is still meant to stay as it is.
        if (access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
            why = "the file is read-only";
            return false;
        }
    } else if (errno != ENOENT) {
        why = ErrorText(errno);
        return false;
    }

    std::string temp = target + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot create a file in " + Folder(target) + ": " + ErrorText(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes, why);
    if (ok && fchmod(fd, exists ? st.st_mode & 07777 : NewFileMode()) != 0) {
        why = ErrorText(errno);
        ok = false;
    }
    if (ok && exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Only root may give the file back to its owner; anyone else keeps it as theirs.
        (void)!fchown(fd, st.st_uid, st.st_gid);
    }
    if (ok && fsync(fd) != 0) {
        why = ErrorText(errno);
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        why = ErrorText(errno);
        ok = false;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        why = ErrorText(errno);
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(Folder(target));
    return true;
}

std::string MakeFolderBeside(const std::string& folder, std::string& why) {
    std::error_code error;
    std::filesystem::create_directories(Folder(folder), error);
    std::string fresh = folder + ".new-XXXXXX";
    if (!mkdtemp(fresh.data())) {
        why = "cannot make a folder beside " + folder + ": " + ErrorText(errno);
        return {};
    }
    return fresh;
}

bool ReplaceFolder(const std::string& fresh, const std::string& folder,
                   const std::function<bool(const std::string& name)>& own, std::string& why) {
    const auto fail = [&](const std::string& reason) {
        why = reason;
        std::error_code ignored;
        std::filesystem::remove_all(fresh, ignored);
        return false;
    };
    struct stat st {};
    const bool exists = lstat(folder.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(folder + ": " + ErrorText(errno));
    if (exists && !S_ISDIR(st.st_mode)) return fail(folder + " is not a folder");

    // The player's entries go into the new folder by name, each in one step, and come back when it
    // cannot take the old one's place: renamed, not copied, they are never anywhere twice or nowhere.
    std::vector<std::string> carried;
    const auto failCarried = [&](const std::string& reason) {
        std::string stuck;
        for (auto name = carried.rbegin(); name != carried.rend(); ++name) {
            if (!MoveEntry(fresh + "/" + *name, folder + "/" + *name))
                stuck += (stuck.empty() ? "" : ", ") + *name;
        }
        if (stuck.empty()) return fail(reason);
        // What could not go back must not be removed with the new folder.
        why = reason + "; " + stuck + " could not be moved back from " + fresh;
        return false;
    };
    if (exists) {
        std::vector<std::string> names;
        if (!FolderNames(folder, names, why)) return fail(why);
        for (const std::string& name : names) {
            if (own(name)) continue;
            if (!MoveEntry(folder + "/" + name, fresh + "/" + name))
                return failCarried(folder + "/" + name + ": " + ErrorText(errno));
            carried.push_back(name);
        }
    }
    // The new folder was private while it was filled.
    if (chmod(fresh.c_str(), exists ? st.st_mode & 07777 : NewFolderMode()) != 0)
        return failCarried(fresh + ": " + ErrorText(errno));
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        // Only root may give the folder back to its owner.
        (void)!chown(fresh.c_str(), st.st_uid, st.st_gid);
    }
    if (!exists) {
        if (!MoveEntry(fresh, folder)) return fail(folder + ": " + ErrorText(errno));
        SyncFolder(Folder(folder));
        return true;
    }
    // Both names swap in one step: at no moment is there no folder, or half of one.
    std::string old = fresh;
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return failCarried(folder + ": " + ErrorText(errno));
        // A file system without the exchange: the old folder steps aside, and comes back
        // when the new one cannot take its place.
        old = folder + ".old-" + std::to_string(getpid());
        if (rename(folder.c_str(), old.c_str()) != 0) return failCarried(folder + ": " + ErrorText(errno));
        if (rename(fresh.c_str(), folder.c_str()) != 0) {
            const int error = errno;
            rename(old.c_str(), folder.c_str());
            return failCarried(folder + ": " + ErrorText(error));
        }
    }
    SyncFolder(Folder(folder));
    // The old folder keeps its own entries only, unless something was put in it meanwhile: that
    // follows the rest, and the old folder stays where anything cannot.
    chmod(old.c_str(), S_IRWXU);
    std::vector<std::string> left;
    std::string ignoredWhy;
    if (FolderNames(old, left, ignoredWhy)) {
        for (const std::string& name : left) {
            std::error_code ignored;
            if (own(name)) {
                std::filesystem::remove_all(old + "/" + name, ignored);
            } else {
                MoveEntry(old + "/" + name, folder + "/" + name);
            }
        }
    }
    rmdir(old.c_str());
    return true;
}
