// The outbox's files: a first line naming the format, a line with the run's ticket, the
// recording after them.
#include "app/outbox.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/private_files.h"

namespace {

constexpr char OutboxHeader[] = "vokra-outbox 1\n";
constexpr char TicketWord[] = "ticket ";

// A line end inside a ticket would close its line early and push the rest into the recording, so
// only visible ASCII without spaces passes. An empty ticket passes too, as a run may have none.
bool SafeTicket(const std::string& ticket)
{
    for (const char c : ticket)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return ticket.size() <= 4096;
}

} // namespace

std::string EncodeOutboxRun(const std::string& recording, const std::string& ticket)
{
    // The "-" marks a run without a ticket. The ticket is not checked here; Add does that before
    // calling.
    return std::string(OutboxHeader) + TicketWord + (ticket.empty() ? "-" : ticket) + "\n" +
           recording;
}

bool DecodeOutboxRun(const std::string& text, std::string& recording, std::string& ticket)
{
    const std::string header = OutboxHeader;
    if (text.compare(0, header.size(), header) != 0)
        return false;
    const size_t lineStart = header.size();
    const size_t lineEnd = text.find('\n', lineStart);
    const std::string word = TicketWord;
    if (lineEnd == std::string::npos || text.compare(lineStart, word.size(), word) != 0)
        return false;
    // The word holds no line end, so once it has matched, the length cannot fall below zero. For
    // "ticket abc" after the 15-character header: 25 - 15 - 7 = 3.
    ticket = text.substr(lineStart + word.size(), lineEnd - lineStart - word.size());
    if (ticket == "-")
        ticket.clear();
    // An empty ticket now means either "-" or nothing after the word; only "-" is accepted.
    if (ticket.empty() && text.compare(lineStart + word.size(), 1, "-") != 0)
        return false;
    if (!SafeTicket(ticket))
        return false;
    recording = text.substr(lineEnd + 1);
    return !recording.empty();
}

std::string Outbox::Add(const std::string& recording, const std::string& ticket, int64_t stamp,
                        uint64_t unique, std::string& error)
{
    if (!SafeTicket(ticket)) {
        error = "the ticket is not one the board gave";
        return "";
    }
    if (!CreateDirectories(folder, 0700, error))
        return "";
    char name[64];
    // Zero padding makes names sort by stamp, up to 12 digits: stamp 1700000000 with unique 42
    // gives "001700000000-000000000000002a.run".
    std::snprintf(name, sizeof name, "%012lld-%016llx.run", static_cast<long long>(stamp),
                  static_cast<unsigned long long>(unique));
    if (!WritePrivateFile(folder + "/" + name, EncodeOutboxRun(recording, ticket), error))
        return "";
    return name;
}

std::vector<std::string> Outbox::Waiting() const
{
    std::vector<std::string> names;
    for (const std::string& name : ListPlainFiles(folder)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".run") == 0)
            names.push_back(name);
        // Tested after each addition, so the list stops on reaching the limit.
        if (names.size() >= MaxOutboxRunsListed)
            break;
    }
    return names;
}

bool Outbox::Read(const std::string& name, OutboxRun& run, std::string& error) const
{
    const FileRead read = ReadFileBounded(folder + "/" + name, MaxOutboxRunBytes, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok) {
        error = read.error;
        return false;
    }
    run.name = name;
    // Decoding can fail after filling part of `run`, so its contents count only when this returns
    // true.
    if (!DecodeOutboxRun(std::string(read.bytes.begin(), read.bytes.end()), run.recording,
                         run.ticket)) {
        error = "not a run the game wrote";
        return false;
    }
    return true;
}

bool Outbox::Remove(const std::string& name, std::string& error)
{
    return RemovePlainFile(folder + "/" + name, error);
}
