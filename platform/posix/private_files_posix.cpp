// Private files on POSIX systems (and in the browser build's file system, whose files
// the page keeps in IndexedDB).
#include "platform/private_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace {

std::string Reason()
{
    return std::strerror(errno);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A written, flushed temporary file beside `path` with mode 0600; empty on failure.
std::string WriteTemporary(const std::string& path, const std::string& bytes, std::string& error)
{
    std::string temp = FolderOf(path) + "/.vokra-private-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mkstemp makes it 0600
    if (fd < 0) {
        error = "cannot create a file in " + FolderOf(path) + ": " + Reason();
        return "";
    }
    const bool written =
        ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const std::string why = written ? "" : Reason();
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + path + ": " + (why.empty() ? Reason() : why);
        ::unlink(temp.c_str());
        return "";
    }
    return temp;
}

void FlushFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd); // file systems that cannot flush a folder say EINVAL
        ::close(fd);
    }
}

} // namespace

bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temp = WriteTemporary(path, bytes, error);
    if (temp.empty())
        return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + Reason();
        ::unlink(temp.c_str());
        return false;
    }
    FlushFolder(path);
    return true;
}

bool CreatePrivateFile(const std::string& path, const std::string& bytes, bool& exists,
                       std::string& error)
{
    exists = false;
    const std::string temp = WriteTemporary(path, bytes, error);
    if (temp.empty())
        return false;
    // A hard link never replaces: a file made meanwhile by another copy of the game wins.
    // A file system without hard links (the page's) gets the file renamed into place
    // when nothing is there.
    bool linked = ::link(temp.c_str(), path.c_str()) == 0;
    int why = errno;
    if (!linked && why != EEXIST) {
        struct stat there
        {
        };
        if (::lstat(path.c_str(), &there) == 0)
            why = EEXIST;
        else if (std::rename(temp.c_str(), path.c_str()) == 0) {
            FlushFolder(path);
            return true;
        } else {
            why = errno;
        }
    }
    ::unlink(temp.c_str());
    if (!linked) {
        exists = why == EEXIST;
        errno = why;
        error = "cannot create " + path + ": " + Reason();
        return false;
    }
    FlushFolder(path);
    return true;
}

std::vector<std::string> ListPlainFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        struct stat info
        {
        };
        if (::fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

bool RemovePlainFile(const std::string& path, std::string& error)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        FlushFolder(path);
        return true;
    }
    error = "cannot remove " + path + ": " + Reason();
    return false;
}

int FileModeBits(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

bool FillSecureRandom(uint8_t* out, size_t size)
{
    // getentropy gives at most 256 bytes a call; in the browser build it is the page's
    // crypto.getRandomValues.
    while (size > 0) {
        const size_t part = std::min<size_t>(size, 256);
        if (::getentropy(out, part) != 0)
            return false;
        out += part;
        size -= part;
    }
    return true;
}
