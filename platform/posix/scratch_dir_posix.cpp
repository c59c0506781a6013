// The scratch directory on POSIX: mkdtemp makes it private to this user.
#include "platform/scratch_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// Makes a uniquely named directory under an absolute TMPDIR, else under /tmp, and deletes it with
// its contents on destruction; path is set only after mkdtemp succeeds, so a failed first Create
// leaves nothing to delete.
ScratchDir::~ScratchDir()
{
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool ScratchDir::Create(std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    std::string pattern = base + "/vokra-XXXXXX";
    // mkdtemp overwrites the X's in place, so it gets a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = "cannot make a temporary directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    path = name.data();
    return true;
}
