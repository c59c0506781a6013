// The outbox: every run the player shares is written here first, one file each, and
// leaves only once the board has taken it (201) or refused it for good (a final 4xx).
// A run that could not be sent waits here for the next start or game over, so no
// network trouble ever loses a shared game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One waiting run: the recording of the game and the ticket it was played on (empty for
// an all-time run).
struct OutboxRun
{
    std::string name; // the file's name in the outbox
    std::string ticket;
    std::string recording;
};

// Far beyond one game's recording; a damaged or foreign file is not read into memory.
constexpr size_t MaxOutboxRunBytes = size_t(16) << 20;
// Beyond this many waiting runs the oldest ones are sent first and new ones still kept;
// only this many are looked at per start.
constexpr size_t MaxOutboxRunsListed = 1000;

class Outbox
{
public:
    explicit Outbox(std::string folder) : folder(std::move(folder)) {}
    const std::string& Folder() const { return folder; }
    // Writes the run whole (mode 0600), the folder made as needed; the new file's name,
    // or empty with the reason in `error`. `stamp` orders the runs (the calendar
    // seconds); `unique` tells two runs of the same second apart.
    std::string Add(const std::string& recording, const std::string& ticket, int64_t stamp,
                    uint64_t unique, std::string& error);
    // The names of the waiting runs, oldest first.
    std::vector<std::string> Waiting() const;
    // Reads one; false when it is gone, damaged or too large (`error` says which).
    bool Read(const std::string& name, OutboxRun& run, std::string& error) const;
    // Removes one, after the board's final answer.
    bool Remove(const std::string& name, std::string& error);

private:
    std::string folder;
};

// The file's text for a run, and back; false for a file that is not an outbox run.
std::string EncodeOutboxRun(const std::string& recording, const std::string& ticket);
bool DecodeOutboxRun(const std::string& text, std::string& recording, std::string& ticket);
