// Tickets as text: "v1.BOARD.PERIOD.SEED.ISSUED.PLAYER.NONCE.SIGNATURE", the signature an
// HMAC-SHA-256 of everything before it.
#include "board/tickets.h"

#include <vector>

#include "board/crypto.h"

namespace {

// Signs tickets as dotted text, reads them back, and derives maze seeds from the same secret.
// Reading splits the text, checks each field's form, then signs the rebuilt ticket again and
// compares the result with what came in. No state is kept between calls, so signing and reading
// must be given the same secret.
std::string Payload(const Ticket& t)
{
    return "v1." + t.board + "." + t.period + "." + std::to_string(t.seed) + "." +
           std::to_string(t.issuedMs) + "." + t.player + "." + t.nonce;
}

// Refusing the dot keeps a field from passing for two.
bool Plain(const std::string& s, size_t max)
{
    if (s.empty() || s.size() > max)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
              (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

bool Digits(const std::string& s, size_t max)
{
    if (s.empty() || s.size() > max)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string SignTicket(const Ticket& ticket, const std::string& secret)
{
    const std::string payload = Payload(ticket);
    return payload + "." + HmacSha256Hex(secret, "ticket:" + payload);
}

bool ReadTicket(const std::string& text, const std::string& secret, Ticket& ticket)
{
    if (text.size() > 400)
        return false;
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t dot = text.find('.', from);
        parts.push_back(
            text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos)
            break;
        from = dot + 1;
    }
    // The digit limits also keep the conversions below from throwing: ten and fifteen digits both
    // fit in 64 bits.
    if (parts.size() != 8 || parts[0] != "v1" || !Plain(parts[1], 10) || !Plain(parts[2], 16) ||
        !Digits(parts[3], 10) || !Digits(parts[4], 15) || !Plain(parts[5], 64) ||
        !Plain(parts[6], 64) || !Plain(parts[7], 64))
        return false;
    const unsigned long long seed = std::stoull(parts[3]);
    if (seed > 0xFFFFFFFFull)
        return false;
    Ticket t;
    t.board = parts[1];
    t.period = parts[2];
    t.seed = static_cast<uint32_t>(seed);
    t.issuedMs = std::stoll(parts[4]);
    t.player = parts[5];
    t.nonce = parts[6];
    // Comparing the whole text also refuses other spellings of a number: a seed "007" is signed
    // again as "7" and no longer matches.
    if (!SameSecret(SignTicket(t, secret), text))
        return false;
    ticket = t;
    return true;
}

uint32_t PeriodSeed(const std::string& secret, const std::string& board, const std::string& period)
{
    // The "maze:" prefix keeps this hash apart from the "ticket:" signatures.
    const std::string mac = HmacSha256Hex(secret, "maze:" + board + ":" + period);
    // Eight hex digits are exactly 32 bits: "0000001f" gives 31.
    return static_cast<uint32_t>(std::stoul(mac.substr(0, 8), nullptr, 16));
}
