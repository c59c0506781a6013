// Files and folders as the game uses them: a whole file read with a size bound, a file
// replaced atomically, what a path names, and the folders the game lives in. POSIX
// implementation in files_posix.cpp: the only place with the system's file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class PathKind
{
    Missing,   // nothing there (or a path through something that is no folder)
    PlainFile, // a plain file, or a link that ends at one
    Other,     // a directory, pipe, device, socket, or a link to nothing or to itself
};

// What `path` names, symbolic links followed.
PathKind KindOfPath(const std::string& path);

enum class FileReadStatus
{
    Ok,
    Missing,    // nothing exists at the path
    NotAFile,   // a directory, pipe or device: never opened for reading data
    TooLarge,   // more than the bound, and the caller wanted all or nothing
    Unreadable, // exists but cannot be read (permission, I/O error, link to nothing, ...)
};

struct FileRead
{
    FileReadStatus status = FileReadStatus::Missing;
    std::vector<uint8_t> bytes;
    std::string error; // why, for every status but Ok
};

enum class Oversize
{
    Refuse,   // a longer file is TooLarge and nothing is returned
    KeepFirst // the first maxBytes are returned; the rest is never read
};

// Reads the plain file at `path` whole, at most `maxBytes`. A pipe, device or folder is
// reported without blocking on it and without reading from it.
FileRead ReadFileBounded(const std::string& path, size_t maxBytes, Oversize oversize);

// True when `a` and `b` name one file: the same device and inode, symbolic links
// followed (so also a hard link or another spelling of the path). A path where nothing
// exists yet names the file it would create: the same folder and the same name.
bool SameFile(const std::string& a, const std::string& b);

// Reads the plain file at `path` as ReadFileBounded does, but hands it to `take` a piece
// at a time instead of keeping it whole; `take` returns false to stop. Ok when the whole
// file was taken (or `take` stopped), else the status and the reason in `error`; more than
// `maxBytes` is TooLarge.
FileReadStatus ReadFileInPieces(const std::string& path, size_t maxBytes,
                                const std::function<bool(const uint8_t*, size_t)>& take,
                                std::string& error);

// The path a symbolic link (or a chain of them) ends at, whether or not something exists
// there; `path` itself when it is no link or the links run in a loop.
std::string ResolveLinks(const std::string& path);

// Replaces the file at `path` (or the file its link ends at) with `bytes`, so that a crash
// or power cut leaves either the old or the new file whole: a temporary file with a short
// name in the same directory, written, flushed, renamed over the old one, and the
// directory flushed. The new file keeps the old one's mode (and group, where the owner
// may set it); a new file gets the usual mode for new files. Temporary files left by
// an earlier save that died are removed first. False with the reason in `error` when it
// could not (also when the path names something other than a plain file, or a file this
// process may not write, though its folder would allow the rename); the old
// file is then unchanged.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// The exclusive lock that keeps the saves of two games into one table apart: held from
// the re-read of the table through the rename of its new file, so that neither writes
// over a score the other has just saved. It is taken on a lock file of its own beside
// the data file (links followed), never on the data file, which the rename replaces.
// Released when it goes.
class SaveLock
{
public:
    SaveLock() = default;
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Waits up to `waitMs` for the lock of the table at `dataPath`; false with the reason
    // when it cannot be had (another game holds it that long, or the folder has no room
    // for the lock file). With `createFolder` a missing folder is made first (0700).
    bool Take(const std::string& dataPath, bool createFolder, uint32_t waitMs, std::string& error);

private:
    int fd = -1;
};

enum class MoveResult
{
    Moved,
    TargetExists, // nothing moved: `to` is taken
    Failed,       // nothing moved; `error` says why
};

// Renames `from` to `to` in the same file system, never over an existing `to`.
MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to, std::string& error);

// True when the directory exists and this process may create files in it.
bool IsWritableDirectory(const std::string& path);

// Creates the directory and every missing parent with `mode` (0700 for private data).
// True when it exists as a directory afterwards; otherwise false with the reason.
bool CreateDirectories(const std::string& path, unsigned mode, std::string& error);

// The directory of the running executable, without a trailing slash; empty when the
// system cannot tell.
std::string ExecutableDirectory();

// The per-user data directory: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty when neither is known.
std::string UserDataDirectory();
