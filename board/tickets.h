// Run tickets: what the server hands a player before a game (the board, its period, the
// seed to start from, the time of issue), signed with the server's secret so that no
// client can make or change one.
#pragma once

#include <cstdint>
#include <string>

struct Ticket
{
    std::string board;  // all, daily, weekly
    std::string period; // the level's CRC-32 (all), the day or the week
    uint32_t seed = 0;
    int64_t issuedMs = 0;
    std::string player; // the player's id (the hash of its secret)
    std::string nonce;
};

std::string SignTicket(const Ticket& ticket, const std::string& secret);
// False for a ticket that is not well-formed or whose signature is not the server's.
bool ReadTicket(const std::string& text, const std::string& secret, Ticket& ticket);
// The seed of a day's or week's maze: secret until a ticket for that period hands it out.
uint32_t PeriodSeed(const std::string& secret, const std::string& board, const std::string& period);
