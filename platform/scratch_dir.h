// A private temporary directory for runs that must leave the player's files alone (a
// replay that only measures or verifies); removed with its contents when it goes.
#pragma once

#include <string>

class ScratchDir
{
public:
    ScratchDir() = default;
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    // Makes the directory under $TMPDIR (or /tmp); false with the reason in `error`.
    bool Create(std::string& error);
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};
