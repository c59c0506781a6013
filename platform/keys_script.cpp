// Parsing and replaying key scripts.
#include "platform/keys_script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include "platform/clock.h"

namespace {

// Only 0..9 count, whatever the byte: a frame number is never written in other digits.
bool IsAsciiDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream fields(line.substr(start));
        std::string frameText, action;
        fields >> frameText >> action;
        std::string name;
        std::getline(fields, name);
        const size_t nameStart = name.find_first_not_of(" \t");
        name = nameStart == std::string::npos ? "" : name.substr(nameStart);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (frameText.empty() || frameText.size() > 12 ||
            !std::all_of(frameText.begin(), frameText.end(), IsAsciiDigit)) {
            error = where + "expected a frame number, got \"" + frameText + "\"";
            return false;
        }
        if (action != "down" && action != "up") {
            error = where + "expected \"down\" or \"up\", got \"" + action + "\"";
            return false;
        }
        const uint8_t key = KeyCodeFromName(name);
        if (key == 0) {
            error = where + "unknown key \"" + name + "\"";
            return false;
        }
        events.push_back(ScriptEvent{std::stoll(frameText), action == "down", key});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

ScriptKeys::ScriptKeys(std::vector<ScriptEvent> events, uint32_t ms)
    : script(std::move(events)), frameMs(ms)
{
}

void ScriptKeys::QueueActivation()
{
    queue.push_back(Event{EventType::Activate, 0});
}

void ScriptKeys::ApplyDueEvents()
{
    if (appliedFrame == frame)
        return;
    appliedFrame = frame;
    for (; next < script.size() && script[next].frame <= frame; ++next) {
        const ScriptEvent& e = script[next];
        if (e.down) {
            if (!down[e.key])
                queue.push_back(Event{EventType::KeyDown, e.key});
            down[e.key] = 0x80;
            tapped[e.key] = 0x80;
        } else {
            down[e.key] = 0;
        }
    }
}

bool ScriptKeys::ReadKeys(uint8_t state[KeyCount])
{
    ApplyDueEvents();
    for (int k = 0; k < KeyCount; ++k)
        state[k] = down[k] | tapped[k];
    std::memset(tapped, 0, sizeof tapped);
    return true;
}

bool ScriptKeys::PollEvent(Event& event)
{
    ApplyDueEvents();
    if (queue.empty())
        return false;
    event = queue.front();
    queue.pop_front();
    return true;
}

void ScriptKeys::EndFrame()
{
    ++frame;
    AdvanceVirtualClock(frameMs);
}
