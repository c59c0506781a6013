// Emscripten's C library starts a program with a file-creation mask of 0777, so every
// file it creates (a saved data file, after its temporary's fchmod) would get no
// permissions at all, and the browser's file system then refuses to read it back. Both
// web builds start with the mask a shell gives a process instead.
#include <sys/stat.h>

namespace {

struct PlainFileModes
{
    PlainFileModes() { ::umask(022); }
};

const PlainFileModes plainFileModes;

} // namespace
