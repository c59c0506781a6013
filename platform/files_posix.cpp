// Files and folders on POSIX systems.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Classifies what a path names and reads regular files into memory up to a byte limit, using POSIX
// calls. ReadFileBounded works on one open descriptor from the type check to the last read, so a
// path swapped in between cannot change what is read. Failed system calls come back as a status
// with a message. When a path is not found, IsSymbolicLink tells a dangling link from a name that
// is free.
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
    // Two copies would close the same number twice, and the second close could hit a descriptor
    // opened since.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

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

} // namespace

PathKind KindOfPath(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a plain file counts as a plain file.
    if (::stat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? PathKind::PlainFile : PathKind::Other;
    // stat also gives ENOENT for a link whose target is gone. The name is taken then, so it is
    // Other, not Missing.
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
        // Kept at once, because the lstat in IsSymbolicLink can overwrite errno before the message
        // is built.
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
    // The spare byte lets a file of unchanged size reach its end without growing the buffer: 10
    // bytes get a buffer of 11, one read fills 10 and the next returns 0. It also keeps the size
    // above zero, which the doubling below needs.
    std::vector<uint8_t> bytes(std::min(size, maxBytes) + 1);
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() >= want)
                break;
            // With a limit of 100 under Refuse, a 10-byte file that keeps growing gets buffers of
            // 11, 22, 44, 88 and then 101 bytes.
            bytes.resize(std::min(want, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        // A signal came before any data was read; `done` has not moved, so the same read is simply
        // repeated.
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
    // Drops the unused tail and, when oversize files are not refused, the spare byte if a read
    // filled it.
    bytes.resize(std::min(done, maxBytes));
    result.status = FileReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}
