// Looking texts up in the chosen gettext catalogue. The catalogue is the .mo file that
// msgfmt writes, built into the executable, so the game's words do not depend on which
// locales a system has generated, and the page reads the same file.
#include "app/text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/environment.h"
#include "platform/resources.h"

namespace {

const Resource* chosen = nullptr; // the catalogue in use; null: English

uint32_t Word(const unsigned char* p, bool bigEndian)
{
    return bigEndian
               ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
               : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

const Resource& GermanCatalogue()
{
    static const Resource de = FindResource(ResCatalogueDe);
    return de;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

const char* LookUpInCatalogue(const unsigned char* mo, size_t size, const char* english)
{
    if (mo == nullptr || size < 28 || english == nullptr)
        return nullptr;
    const uint32_t magic = Word(mo, false);
    bool big = false;
    if (magic == 0xde120495u)
        big = true;
    else if (magic != 0x950412deu)
        return nullptr;
    const uint32_t count = Word(mo + 8, big);
    const uint32_t originals = Word(mo + 12, big);
    const uint32_t translations = Word(mo + 16, big);
    if (originals > size || translations > size || count > (size - originals) / 8 ||
        count > (size - translations) / 8)
        return nullptr;
    // The string at entry i of a table, if it lies inside the file and ends there.
    const auto at = [&](uint32_t table, uint32_t i) -> const char* {
        const uint32_t length = Word(mo + table + 8 * i, big);
        const uint32_t offset = Word(mo + table + 8 * i + 4, big);
        if (offset > size || length >= size - offset || mo[offset + length] != 0)
            return nullptr;
        return reinterpret_cast<const char*>(mo + offset);
    };
    // msgfmt writes the originals sorted byte by byte.
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const char* original = at(originals, mid);
        if (original == nullptr)
            return nullptr;
        const int order = std::strcmp(original, english);
        if (order == 0) {
            const char* translated = at(translations, mid);
            return translated != nullptr && translated[0] != 0 ? translated : nullptr;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

const char* Text(const char* english)
{
    if (chosen == nullptr || english == nullptr || english[0] == 0)
        return english;
    const char* translated = LookUpInCatalogue(chosen->data, chosen->size, english);
    return translated != nullptr ? translated : english;
}

std::string ChooseLanguage(const std::string& wanted)
{
    // The first language of the list that we have; English is always there.
    size_t start = 0;
    while (start <= wanted.size()) {
        size_t end = wanted.find(':', start);
        if (end == std::string::npos)
            end = wanted.size();
        const std::string one = Lower(wanted.substr(start, end - start));
        const std::string code = one.substr(0, one.find_first_of("_-.@"));
        if (code == "de" && GermanCatalogue()) {
            chosen = &GermanCatalogue();
            return "de";
        }
        if (code == "en" || code == "c" || code == "posix") {
            chosen = nullptr;
            return "en";
        }
        start = end + 1;
    }
    chosen = nullptr;
    return "en";
}

std::string LanguageFromEnvironment()
{
    const auto get = [](const char* name) { return EnvironmentValue(name); };
    std::string locale = get("LC_ALL");
    if (locale.empty())
        locale = get("LC_MESSAGES");
    if (locale.empty())
        locale = get("LANG");
    // As gettext does: LANGUAGE counts only when a locale other than C is set.
    const std::string list = get("LANGUAGE");
    if (!list.empty() && !locale.empty() && locale != "C" && locale != "POSIX")
        return list;
    return locale;
}
