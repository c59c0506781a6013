// Files and folders as the game uses them: a whole file read with a size bound, what a
// path names. POSIX implementation in files_posix.cpp; the only place with OS file calls.
#pragma once

#include <cstddef>
#include <cstdint>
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
