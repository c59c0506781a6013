// Files and folders on POSIX systems.
#include "platform/files.h"
#include "platform/posix/executable_path.h"
#include "platform/posix/write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// What a non-file is, for messages.
std::string KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    // Closes now, with the close's own result.
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool IsSymbolicLink(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporary files of a save: short, whatever the data file's own name, so that any name
// that can be read can also be saved.
constexpr char TemporaryPrefix[] = ".vokra-save-";
constexpr size_t TemporaryNameLength = sizeof TemporaryPrefix - 1 + 6; // mkstemp's XXXXXX

// A save holds a lock on its temporary file until the rename; a temporary file nobody
// holds was left by a save that died, and is removed.
void RemoveStaleTemporaries(const std::string& directory)
{
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return;
    const int dirFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != TemporaryNameLength || name.rfind(TemporaryPrefix, 0) != 0)
            continue;
        const FileDescriptor fd(
            ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {
        }, named{};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was locked, not one that took its name meanwhile.
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::closedir(listing);
}

// Creates and locks a temporary file in `directory`; -1 with errno on failure.
int CreateLockedTemporary(const std::string& directory, std::string& name)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string pattern = directory + "/" + TemporaryPrefix + "XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat info
        {
        };
        // A cleaner that saw the file before the lock was taken has removed it: start over.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            name = pattern;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Flushes a directory's entries, so that a rename in it survives a power cut. File systems
// that cannot flush a directory say so with EINVAL; there is nothing more to do.
bool FlushDirectory(const std::string& directory, std::string& error)
{
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)) {
        error = "the new file is in place, but " + directory +
                " could not be flushed to disk: " + Reason(errno);
        return false;
    }
    return true;
}

} // namespace

PathKind KindOfPath(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? PathKind::PlainFile : PathKind::Other;
    if ((errno == ENOENT || errno == ENOTDIR) && !IsSymbolicLink(path))
        return PathKind::Missing;
    return PathKind::Other;
}

FileRead ReadFileBounded(const std::string& path, size_t maxBytes, Oversize oversize)
{
    FileRead result;
    // Non-blocking, so that opening a pipe without a writer returns at once.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        const int error = errno;
        if ((error == ENOENT || error == ENOTDIR) && !IsSymbolicLink(path)) {
            result.status = FileReadStatus::Missing;
            result.error = Reason(error);
        } else {
            result.status = FileReadStatus::Unreadable;
            result.error = error == ENOENT ? "a symbolic link to nothing" : Reason(error);
        }
        return result;
    }
    struct stat info
    {
    };
    if (::fstat(fd.Get(), &info) != 0) {
        result.status = FileReadStatus::Unreadable;
        result.error = Reason(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::NotAFile;
        result.error = KindName(info.st_mode) + ", not a plain file";
        return result;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    if (size > maxBytes && oversize == Oversize::Refuse) {
        result.status = FileReadStatus::TooLarge;
        result.error =
            std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return result;
    }

    // Read to the end, not to the size: the file may grow or shrink meanwhile. One byte
    // past the bound tells a file that grew too large.
    const size_t want = oversize == Oversize::Refuse ? maxBytes + 1 : maxBytes;
    std::vector<uint8_t> bytes(std::min(size, maxBytes) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() >= want)
                break;
            bytes.resize(std::min(want, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = FileReadStatus::Unreadable;
            result.error = "read error: " + Reason(errno);
            return result;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    if (done > maxBytes && oversize == Oversize::Refuse) {
        result.status = FileReadStatus::TooLarge;
        result.error = "more than the " + std::to_string(maxBytes) + " bytes allowed";
        return result;
    }
    bytes.resize(std::min(done, maxBytes));
    result.status = FileReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

namespace {

// Where a path leads: the file's device and inode when it exists, else its folder's
// device and inode and the name it would get there.
struct PathIdentity
{
    bool known = false;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

PathIdentity IdentityOf(const std::string& path)
{
    PathIdentity id;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0) {
        id.known = id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        return id;
    }
    const std::string target = ResolveLinks(path);
    const size_t slash = target.find_last_of('/');
    id.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (::stat(DirectoryOf(target).c_str(), &info) == 0 && !id.name.empty()) {
        id.known = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    return id;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    const PathIdentity x = IdentityOf(a), y = IdentityOf(b);
    return x.known && y.known && x.exists == y.exists && x.device == y.device &&
           x.inode == y.inode && x.name == y.name;
}

FileReadStatus ReadFileInPieces(const std::string& path, size_t maxBytes,
                                const std::function<bool(const uint8_t*, size_t)>& take,
                                std::string& error)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        const int why = errno;
        const bool missing = (why == ENOENT || why == ENOTDIR) && !IsSymbolicLink(path);
        error = why == ENOENT && !missing ? "a symbolic link to nothing" : Reason(why);
        return missing ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    struct stat info
    {
    };
    if (::fstat(fd.Get(), &info) != 0) {
        error = Reason(errno);
        return FileReadStatus::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        error = KindName(info.st_mode) + ", not a plain file";
        return FileReadStatus::NotAFile;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = std::to_string(info.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                " allowed";
        return FileReadStatus::TooLarge;
    }
    std::vector<uint8_t> piece(size_t(64) << 10);
    size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd.Get(), piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "read error: " + Reason(errno);
            return FileReadStatus::Unreadable;
        }
        if (n == 0)
            return FileReadStatus::Ok;
        done += static_cast<size_t>(n);
        if (done > maxBytes) {
            error = "more than the " + std::to_string(maxBytes) + " bytes allowed";
            return FileReadStatus::TooLarge;
        }
        if (!take(piece.data(), static_cast<size_t>(n)))
            return FileReadStatus::Ok;
    }
}

std::string ResolveLinks(const std::string& path)
{
    // As many links in a row as the system itself follows; more is a loop.
    constexpr int MaxLinks = 40;
    std::string at = path;
    for (int step = 0; step < MaxLinks; ++step) {
        if (!IsSymbolicLink(at))
            return at;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<size_t>(n));
        at = target[0] == '/' ? target : DirectoryOf(at) + "/" + target;
    }
    return path;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string target = ResolveLinks(path);
    struct stat old
    {
    };
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = target + " is not a plain file; it is left alone";
        return false;
    }
    // The rename needs only a writable folder, but a file the player may not write is
    // not the player's to replace: read-only, or another's shared through a group.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        error = "you may not write " + target + " (" + Reason(errno) + "); it is left alone";
        return false;
    }
    if (!exists && IsSymbolicLink(target)) {
        error = target + " is a symbolic link that leads nowhere; it is left alone";
        return false;
    }
    const std::string directory = DirectoryOf(target);
    RemoveStaleTemporaries(directory);

    std::string temp;
    FileDescriptor fd(CreateLockedTemporary(directory, temp));
    if (fd.Get() < 0) {
        error = "cannot create a temporary file in " + directory + ": " + Reason(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + " " + temp + ": " + Reason(errno);
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size()))
        return fail("cannot write");

    // The owner and group first: a change of owner may clear the mode's special bits. Who
    // may not give the file its old group keeps their own; that is no reason to fail.
    mode_t mode = 0;
    if (exists) {
        if (::fchown(fd.Get(), old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd.Get(), static_cast<uid_t>(-1), old.st_gid);
        mode = old.st_mode & 07777;
    } else {
        // mkstemp makes the file private; give it the mode a plain new file would get.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0)
        return fail("cannot flush");
    // The lock is held until the rename is done, so no other save takes this file for stale.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target + ": " + Reason(errno);
        ::unlink(temp.c_str());
        return false;
    }
    fd.Close();
    return FlushDirectory(directory, error);
}

SaveLock::~SaveLock()
{
    if (fd >= 0)
        ::close(fd); // and with it the lock
}

bool SaveLock::Take(const std::string& dataPath, bool createFolder, uint32_t waitMs,
                    std::string& error)
{
    const std::string directory = DirectoryOf(ResolveLinks(dataPath));
    if (createFolder && !CreateDirectories(directory, 0700, error))
        return false;
    // A short name of its own, so that a data file of the longest name has a lock too.
    const std::string lockPath = directory + "/.vokra.lock";
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    // A shared table's lock file may belong to another player: reading is enough to lock.
    if (fd < 0 && errno == EACCES)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open the lock file " + lockPath + ": " + Reason(errno);
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = lockPath + " is not a plain file";
        ::close(fd);
        fd = -1;
        return false;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = "cannot lock " + lockPath + ": " + Reason(errno);
            break;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t waited = (int64_t(now.tv_sec) - start.tv_sec) * 1000 +
                               (int64_t(now.tv_nsec) - start.tv_nsec) / 1000000;
        if (waited >= int64_t(waitMs)) {
            error = "another game kept " + lockPath + " locked for " +
                    std::to_string(waited / 1000.0).substr(0, 3) + " s";
            break;
        }
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::close(fd);
    fd = -1;
    return false;
}

MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to, std::string& error)
{
#ifdef RENAME_NOREPLACE // Linux's C library; the browser build's has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    if (errno != EINVAL && errno != ENOSYS) {
        error = Reason(errno);
        return MoveResult::Failed;
    }
#endif
    // A file system without the no-replace rename: a hard link refuses a taken name too.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return MoveResult::Moved;
    }
    if (errno == EEXIST)
        return MoveResult::TargetExists;
    struct stat taken
    {
    };
    if (::lstat(to.c_str(), &taken) == 0)
        return MoveResult::TargetExists;
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return MoveResult::Moved;
    error = Reason(errno);
    return MoveResult::Failed;
}

bool IsWritableDirectory(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CreateDirectories(const std::string& path, unsigned mode, std::string& error)
{
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 &&
            errno != EEXIST) {
            error = "cannot create the directory " + part + ": " + Reason(errno);
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + " is not a directory";
        return false;
    }
    return true;
}

std::string ExecutableDirectory()
{
    const std::string exe = ExecutablePath();
    const size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string UserDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share";
    const passwd* user = ::getpwuid(::geteuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.local/share";
    return "";
}
