// Making and keeping the player's secret.
#include "app/player_secret.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/private_files.h"

namespace {

// Takes everything before the last slash: "saves/secret" gives "saves". A bare file name gives
// ".", the current folder, so that LoadOrMakePlayerSecret can hand the result on to
// CreateDirectories.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Gives the secret, or empty in two different cases: `missing` set and `error` untouched when
// there is no file, or `error` filled when the file is unreadable or damaged. Only the first lets
// the caller make a new secret.
std::string ReadSecret(const std::string& path, bool& missing, std::string& error)
{
    // A little more than a secret and its line end: a larger file is not ours.
    const FileRead read = ReadFileBounded(path, 2 * PlayerSecretBytes + 2, Oversize::Refuse);
    missing = read.status == FileReadStatus::Missing;
    if (read.status != FileReadStatus::Ok) {
        if (!missing)
            error = "cannot read the board secret " + path + ": " + read.error;
        return "";
    }
    std::string text(read.bytes.begin(), read.bytes.end());
    // Takes off the one line end that LoadOrMakePlayerSecret writes. A file ending in "\r\n" keeps
    // its "\r", is then 65 characters long and counts as damaged.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!IsPlayerSecret(text)) {
        error = "the board secret " + path + " is damaged; it is left alone";
        return "";
    }
    return text;
}

} // namespace

bool IsPlayerSecret(const std::string& text)
{
    if (text.size() != 2 * PlayerSecretBytes)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string LoadOrMakePlayerSecret(const std::string& path, std::string& error)
{
    bool missing = false;
    std::string secret = ReadSecret(path, missing, error);
    // A damaged or unreadable file also ends here, with its reason in `error`, so an existing
    // secret is never replaced by a new one.
    if (!missing)
        return secret;
    std::vector<uint8_t> random(PlayerSecretBytes);
    if (!FillSecureRandom(random.data(), random.size())) {
        error = "no cryptographic random source for the board secret";
        return "";
    }
    static const char Hex[] = "0123456789abcdef";
    // `secret` is still empty here, as ReadSecret returns no text for a missing file. The high
    // half of a byte goes first: 0x3f becomes "3f".
    for (const uint8_t b : random) {
        secret += Hex[b >> 4];
        secret += Hex[b & 15];
    }
    if (!CreateDirectories(FolderOf(path), 0700, error))
        return "";
    bool exists = false;
    if (CreatePrivateFile(path, secret + "\n", exists, error))
        return secret;
    // Another copy of the game made one first: that one is the player's.
    if (exists) {
        // A reason left by the failed creation must not stay beside a secret that is then read
        // without trouble.
        error.clear();
        return ReadSecret(path, missing, error);
    }
    return "";
}
