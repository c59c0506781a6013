// Reading and writing the text form of a level.
#include "tools/vokramap/map_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tools/vokramap/tile_kinds.h"

namespace vokramap {

namespace {

// Converts a level between its text form and a DataFile, in both directions. Reading goes from
// ParseMapText into Parser, which walks the split lines with one cursor, `at`; each section moves
// it on and leaves it on its last line. The sections build on one another: the map needs the size
// and the legend, and the legend needs the key length. Writing goes through FormatMapText, which
// turns each tile into a Symbol, hands out keys and prints the same sections. Symbol serves both
// ways, as the meaning of a key when reading and as the thing to be given a key when writing.
constexpr int MaxErrors = 10;
constexpr int MaxKeyLength = 3;
const char* const Magic = "vokramap 1";

// The characters a key is made of: printable, not space, not the comment sign.
std::string KeyAlphabet()
{
    // Codes 33 to 126 without the semicolon leave 93 characters, so keys of one, two and three
    // characters can name 93, 8649 and 804357 symbols.
    std::string s;
    for (char c = 33; c < 127; ++c)
        if (c != ';')
            s.push_back(c);
    return s;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines are kept, so an index plus one is the line number shown in errors. A final
    // newline adds no empty line: "a\nb\n" gives two lines. Dropping the '\r' lets files with
    // Windows line ends pass the exact row length check in Map.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Every byte that separates words, so a line Trim makes empty has no words either.
const char* const WhiteSpace = " \t\r\n\v\f";

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(WhiteSpace);
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(WhiteSpace);
    return s.substr(a, b - a + 1);
}

// The line without a trailing "; comment", trimmed.
std::string StripComment(const std::string& s)
{
    const size_t semi = s.find(';');
    return Trim(semi == std::string::npos ? s : s.substr(0, semi));
}

std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool ParseInt32(const std::string& s, int32_t& value)
{
    // Without this test an empty string would be read as 0, since strtoll stops at once on the
    // terminating zero that the check below accepts.
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. The test of *end refuses trailing characters, as in "12a".
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// "WxH" of a pattern.
bool ParseSize(const std::string& s, int32_t& w, int32_t& h)
{
    // Splits at the first 'x'; in "3x3x3" the second part is "3x3", which ParseInt32 refuses. The
    // range of the numbers is left to PatternProblem.
    const size_t x = s.find('x');
    return x != std::string::npos && ParseInt32(s.substr(0, x), w) &&
           ParseInt32(s.substr(x + 1), h);
}

// Decodes a quoted name with \" \\ \xHH escapes into at most 20 bytes.
bool ParseName(const std::string& s, std::string& bytes, std::string& error)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        error = "name must be in double quotes";
        return false;
    }
    bytes.clear();
    // Runs over the characters between the outer quotes. The closing quote is never decoded, so
    // the index checks below count it as the end of the name.
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            error = "a quote inside a name must be written \\\"";
            return false;
        }
        if (c == '\\') {
            // Only the closing quote follows here, so the backslash has nothing to escape.
            if (i + 2 >= s.size()) {
                error = "name ends in a lone backslash";
                return false;
            }
            const char e = s[++i];
            if (e == '"' || e == '\\') {
                // `i` now stands on the 'x', and i + 3 < size means that two digits fit before the
                // closing quote. For "\x41" the size is 6 and i is 2, so it just fits; 'A' is
                // stored and i moves past both digits.
                c = e;
            } else if (e == 'x' && i + 3 < s.size() && std::isxdigit(uint8_t(s[i + 1])) &&
                       std::isxdigit(uint8_t(s[i + 2]))) {
                c = static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                error = std::string("unknown escape \\") + e + " in name (use \\\" \\\\ \\xHH)";
                return false;
            }
        }
        bytes.push_back(c);
    }
    // The limit applies to decoded bytes, not to the text: \x41 takes four characters but counts
    // as one.
    if (bytes.size() > size_t(HighscoreNameLength)) {
        error = "name is " + std::to_string(bytes.size()) + " bytes long, at most " +
                std::to_string(HighscoreNameLength) + " fit";
        return false;
    }
    return true;
}

// A legend entry: a fixed value or a pattern laid by position.
struct Symbol
{
    bool isPattern = false;
    int32_t value = 0;
    TilePattern pattern;

    int32_t ValueAt(int64_t x, int64_t y) const
    {
        return isPattern ? pattern.ValueAt(x, y) : value;
    }
    // Order of the legend: by cell, fixed values before a pattern starting at the same cell.
    bool operator<(const Symbol& o) const
    {
        // `value` of a pattern takes no part in the comparison. SymbolFor stores the tile's own
        // cell there, so all tiles of one pattern compare as equal and share a single key in
        // FormatMapText's map, whichever cell each of them shows.
        const int32_t a = isPattern ? pattern.base : value;
        const int32_t b = o.isPattern ? o.pattern.base : o.value;
        if (a != b)
            return a < b;
        if (isPattern != o.isPattern)
            return !isPattern;
        if (pattern.width != o.pattern.width)
            return pattern.width < o.pattern.width;
        return pattern.height < o.pattern.height;
    }
};

class Parser
{
public:
    // `out` and `errors` are held by reference and must outlive the parser; the lines are its own
    // copy.
    Parser(const std::string& text, DataFile& out, std::vector<TextError>& errors)
        : lines(SplitLines(text)), out(out), errors(errors)
    {
    }

    // Reads the header, then one section per turn until the lines run out. The sections may come
    // in another order than the canonical one as long as each finds what it needs before it.
    // Returns true only if no error was recorded.
    bool Run()
    {
        if (!Header())
            return false;
        while (Next()) {
            // Next stops only on a line that has text and does not start with a semicolon, so
            // there is at least one word and w[0] exists.
            const std::vector<std::string> w = Words(StripComment(lines[at]));
            if (w[0] == "size")
                Size(w);
            else if (w[0] == "codes")
                Codes(w);
            else if (w[0] == "legend")
                Legend();
            else if (w[0] == "map")
                Map();
            else if (w[0] == "highscores")
                Highscores(w);
            else
                Fail("unknown line '" + Trim(lines[at]) +
                     "' (expected size, codes, legend, map or highscores)");
            if (errors.size() >= size_t(MaxErrors))
                return false;
            // Each handler leaves `at` on the last line it used, such as a section's "end", so
            // this step reaches fresh text. After a section without an end it goes beyond the last
            // line, which Next accepts.
            ++at;
        }
        // Missing parts have no line of their own and are reported one past the last line. A
        // missing map is mentioned only when the size is there, since a map cannot be read without
        // one.
        const int end = static_cast<int>(lines.size()) + 1;
        if (!haveSize)
            FailAt(end, "missing 'size WIDTH HEIGHT' line");
        else if (!haveMap)
            FailAt(end, "missing 'map' section");
        if (!haveHighscores)
            FailAt(end, "missing 'highscores' line ('highscores default' for the default table)");
        return errors.empty();
    }

private:
    std::vector<std::string> lines;
    DataFile& out;
    std::vector<TextError>& errors;
    size_t at = 0;
    bool haveSize = false, haveCodes = false, haveLegend = false, haveMap = false,
         haveHighscores = false;
    // Characters per tile, used by the legend and the map alike. Codes refuses to change it once a
    // legend has started, because the stored keys would no longer match the rows.
    int keyLength = 1;
    std::map<std::string, Symbol> legend;

    void FailAt(int line, const std::string& message)
    {
        // Errors beyond the limit are dropped here, so callers may report freely; the loops check
        // the size themselves to stop early.
        if (errors.size() < size_t(MaxErrors))
            errors.push_back({line, message});
    }
    void Fail(const std::string& message) { FailAt(static_cast<int>(at) + 1, message); }

    static bool Skippable(const std::string& line)
    {
        const std::string t = Trim(line);
        return t.empty() || t[0] == ';';
    }
    // Moves `at` to the next line that is not blank or a comment; false at the end.
    bool Next()
    {
        while (at < lines.size() && Skippable(lines[at]))
            ++at;
        return at < lines.size();
    }

    bool Header()
    {
        if (!Next() || StripComment(lines[at]) != Magic) {
            FailAt(Next() ? static_cast<int>(at) + 1 : 1,
                   std::string("missing header: the first line must be '") + Magic + "'");
            return false;
        }
        ++at;
        return true;
    }

    void Size(const std::vector<std::string>& w)
    {
        // Parsed into locals, so a rejected line leaves `out` without a size and haveSize false.
        // The map is then refused as well, and no grid is allocated for a size out of range.
        int32_t width = 0, height = 0;
        if (haveSize)
            return Fail("second 'size' line");
        if (haveMap)
            return Fail("'size' must come before the map");
        if (w.size() != 3 || !ParseInt32(w[1], width) || !ParseInt32(w[2], height))
            return Fail("expected 'size WIDTH HEIGHT'");
        if (width < 1 || height < 1 || width > MaxMapSide || height > MaxMapSide)
            return Fail("map size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is out of range (1.." + std::to_string(MaxMapSide) + ")");
        out.width = width;
        out.height = height;
        haveSize = true;
    }

    void Codes(const std::vector<std::string>& w)
    {
        int32_t n = 0;
        if (haveCodes || haveLegend)
            return Fail("'codes' must come once, before the legend");
        if (w.size() != 2 || !ParseInt32(w[1], n) || n < 1 || n > MaxKeyLength)
            return Fail("expected 'codes N' with N from 1 to " + std::to_string(MaxKeyLength));
        keyLength = n;
        haveCodes = true;
    }

    void Legend()
    {
        if (haveLegend)
            return Fail("second legend");
        // Set before the entries are read, so a legend with faults still counts as present and the
        // map does not report it as missing. The start line is kept for the case that no "end"
        // follows.
        haveLegend = true;
        const int start = static_cast<int>(at) + 1;
        ++at;
        for (; Next(); ++at) {
            const std::string& line = lines[at];
            if (StripComment(line) == "end")
                return;
            LegendLine(line);
        }
        FailAt(start, "legend has no 'end'");
    }

    void LegendLine(const std::string& line)
    {
        const size_t first = line.find_first_not_of(" \t");
        // The key is cut by length and not by white space, so its width always follows `codes`. If
        // the line is too short, substr gives fewer characters and the size check refuses it; past
        // that check, the substr for the rest of the line starts within the string.
        const std::string key = line.substr(first, keyLength);
        if (key.size() != size_t(keyLength) || key.find_first_of(" \t;") != std::string::npos)
            return Fail("legend key must be " + std::to_string(keyLength) +
                        " printable character(s) other than space and ';'");
        const std::vector<std::string> w = Words(StripComment(line.substr(first + keyLength)));
        Symbol s;
        if (w.empty() || w.size() > 2 || !ParseInt32(w[0], s.value))
            return Fail("legend entry '" + key +
                        "' needs a tile value, and optionally a "
                        "pattern size WxH");
        // A second word makes the entry a pattern, with the first number as its top left cell: "#
        // 900 4x1" repeats cells 900 to 903 across a row. A size that would leave the sheet is
        // refused by PatternProblem.
        if (w.size() == 2) {
            s.isPattern = true;
            s.pattern.base = s.value;
            if (!ParseSize(w[1], s.pattern.width, s.pattern.height))
                return Fail("legend entry '" + key + "': pattern size must look like 3x3");
            const std::string problem = PatternProblem(s.pattern);
            if (!problem.empty())
                return Fail("legend entry '" + key + "': " + problem);
        }
        // emplace keeps the first definition, so a repeated key is an error but does not alter
        // tiles already tied to that key.
        if (!legend.emplace(key, s).second)
            Fail("legend key '" + key + "' is defined twice");
    }

    void Map()
    {
        if (haveMap)
            return Fail("second map");
        if (!haveSize)
            return Fail("the map needs a 'size' line before it");
        if (!haveLegend)
            return Fail("the map needs a legend before it");
        haveMap = true;
        const int start = static_cast<int>(at) + 1;
        // Sized from the checked width and height. Rows that fail leave zeros behind, which does
        // no harm as the parse then returns false.
        out.tiles.assign(size_t(out.width) * size_t(out.height), 0);
        const size_t rowLength = size_t(out.width) * keyLength;
        int32_t y = 0;
        for (++at; at < lines.size(); ++at) {
            // Rows are taken raw, without Next or StripComment: blank lines and semicolons are not
            // skipped here, and a space at the end of a row counts towards its length.
            const std::string& row = lines[at];
            if (Trim(row) == "end") {
                if (y < out.height)
                    Fail("map has " + std::to_string(y) + " rows, expected " +
                         std::to_string(out.height));
                return;
            }
            if (y >= out.height) {
                Fail("map has more than " + std::to_string(out.height) + " rows (or no 'end')");
                // Without this the surplus rows would go back to Run, and each could be reported
                // as an unknown line.
                SkipToEnd();
                return;
            }
            // With width 200 and two-character keys a row must have exactly 400 characters. A
            // faulty row still counts in `y`, so the rows after it keep their numbers and their
            // place in patterns.
            if (row.size() != rowLength) {
                Fail("row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                     " characters, expected " + std::to_string(rowLength));
            } else {
                for (int32_t x = 0; x < out.width; ++x) {
                    const std::string key = row.substr(size_t(x) * keyLength, keyLength);
                    const auto it = legend.find(key);
                    if (it == legend.end()) {
                        Fail("unknown tile '" + key + "' at row " + std::to_string(y) +
                             ", column " + std::to_string(x) + " (not in the legend)");
                        // One unknown key ends the row, so a single missing legend entry cannot
                        // fill the error list from one line.
                        break;
                    }
                    // The position goes into the lookup because a pattern gives another cell at
                    // each place; a fixed symbol ignores it.
                    out.tiles[size_t(y) * out.width + x] = it->second.ValueAt(x, y);
                }
            }
            if (errors.size() >= size_t(MaxErrors))
                return;
            ++y;
        }
        FailAt(start, "map has no 'end'");
    }

    void SkipToEnd()
    {
        while (at < lines.size() && Trim(lines[at]) != "end")
            ++at;
    }

    void Highscores(const std::vector<std::string>& w)
    {
        if (haveHighscores)
            return Fail("second highscore table");
        haveHighscores = true;
        if (w.size() == 2 && w[1] == "default") {
            out.highscores = DefaultHighscores();
            return;
        }
        if (w.size() != 1)
            return Fail("expected 'highscores default' or 'highscores' and 100 entries");
        const int start = static_cast<int>(at) + 1;
        int count = 0;
        for (++at; Next(); ++at) {
            // Only trimmed, not stripped of comments, because a name may contain a semicolon.
            const std::string line = Trim(lines[at]);
            if (line == "end") {
                if (count != HighscoreCount)
                    Fail("highscore table has " + std::to_string(count) + " entries, expected " +
                         std::to_string(HighscoreCount));
                return;
            }
            const size_t space = line.find_first_of(" \t");
            int32_t score = 0;
            std::string bytes, error;
            if (space == std::string::npos || !ParseInt32(line.substr(0, space), score)) {
                Fail("expected SCORE \"NAME\"");
            } else if (!ParseName(Trim(line.substr(space)), bytes, error)) {
                Fail(error);
            } else if (count < HighscoreCount) {
                // Entries past the table's end are checked and counted but not stored; the total
                // is compared at "end". The name is cleared first, so a short one is padded with
                // zeros.
                HighscoreEntry& e = out.highscores[count];
                e.score = score;
                e.name.fill('\0');
                std::copy(bytes.begin(), bytes.end(), e.name.begin());
            }
            // Faulty entries count too, so one bad line does not also cause a complaint about the
            // total.
            ++count;
            if (errors.size() >= size_t(MaxErrors))
                return;
        }
        FailAt(start, "highscore table has no 'end'");
    }
};

// The key the canonical text gives a symbol, when it has a mnemonic.
char Mnemonic(const Symbol& s)
{
    static const std::map<int32_t, char> fixed = {
        {660, '.'},
        {600, ':'},
        {602, '`'},
        {720, '\''},
        {722, '"'},
        {724, '~'},
        {726, '_'},
        {661, ','},
        {601, '!'},
        {603, '$'},
        {721, '%'},
        {723, '&'},
        {725, '('},
        {727, ')'},
        {1020, 'H'},
        {PipeVertical, '|'},
        {PipeHorizontal, '-'},
        {PipeCrossing, '+'},
        {PipeEndFromRight, '<'},
        {PipeEndFromTop, 'v'},
        {PipeEndFromLeft, '>'},
        {PipeEndFromBottom, '^'},
    };
    if (!s.isPattern) {
        const auto it = fixed.find(s.value);
        if (it != fixed.end())
            return it->second;
        if (s.value >= 1080 && s.value <= 1100)
            return static_cast<char>('a' + (s.value - 1080));
        return 0;
    }
    const TilePattern& p = s.pattern;
    if (p == TilePattern{900, 4, 1})
        return '#';
    if (p == TilePattern{960, 16, 1})
        return 'F';
    if (p == TilePattern{976, 5, 1})
        return 'S';
    if (p == TilePattern{1500, 2, 2})
        return 'L';
    // One letter for each of the first 23 entries of SheetPatterns, in that order. F, H, L and S
    // are left out because other tiles use them.
    static const char textures[] = "ABCDEGIJKMNOPQRTUVWXYZ@";
    const std::vector<TilePattern>& sheet = SheetPatterns();
    for (size_t k = 0; k < 23; ++k)
        if (p == sheet[k])
            return textures[k];
    return 0;
}

// The symbol that names tile (x, y) holding `value`: a sheet pattern when the value is
// the pattern's cell for that place, else the value itself.
Symbol SymbolFor(int32_t value, int32_t x, int32_t y)
{
    // Value 901 at x = 5 fits the 4x1 pattern from 900, as 5 mod 4 is 1. At x = 4 the pattern
    // would give 900, so 901 there becomes a fixed symbol and reads back unchanged.
    for (const TilePattern& p : SheetPatterns())
        if (p.Contains(value) && p.ValueAt(x, y) == value)
            return {true, value, p};
    return {false, value, {}};
}

} // namespace

std::string FormatName(const std::array<char, HighscoreNameLength>& field)
{
    // Only zeros at the end are dropped; a zero followed by other bytes is written as \x00. A
    // field of zeros gives "", and ParseMapText fills the zeros in again.
    size_t length = field.size();
    while (length > 0 && field[length - 1] == '\0')
        --length;
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so bytes from 128 up stay positive for the range tests and as indexes: 0xE9
        // becomes \xe9.
        const uint8_t c = static_cast<uint8_t>(field[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out + "\"";
}

bool ParseMapText(const std::string& text, DataFile& out, std::vector<TextError>& errors)
{
    errors.clear();
    out = DataFile{};
    // Editors on some systems start a UTF-8 file with a byte order mark.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    Parser parser(bom ? text.substr(3) : text, out, errors);
    // The header may be preceded by comments, but a byte order mark would be taken as part of the
    // first line, which is why it was cut off before.
    return parser.Run() && errors.empty();
}

bool LooksLikeMapText(const std::vector<uint8_t>& bytes)
{
    // A data file starts with its width as a little-endian number, whose high bytes are
    // zero for any size we accept; text has no zero bytes at all.
    if (bytes.size() >= 4 && std::find(bytes.begin(), bytes.begin() + 4, 0) != bytes.begin() + 4)
        return false;
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 4096));
    // Searched for, not compared at the start, since comments or a byte order mark may come first;
    // only the first 4096 bytes are looked at.
    return head.find("vokramap") != std::string::npos;
}

bool FormatMapText(const DataFile& data, std::string& text, std::string& error)
{
    const size_t cells = size_t(data.width) * size_t(data.height);
    if (data.width < 1 || data.height < 1 || data.tiles.size() != cells) {
        error = "map size and grid do not agree";
        return false;
    }
    // Name every tile, then give each distinct name a key.
    std::vector<Symbol> names(cells);
    std::map<Symbol, std::string> keys;
    for (int32_t y = 0; y < data.height; ++y)
        for (int32_t x = 0; x < data.width; ++x) {
            Symbol& s = names[size_t(y) * data.width + x];
            s = SymbolFor(data.tiles[size_t(y) * data.width + x], x, y);
            keys.emplace(s, std::string());
        }

    const std::string alphabet = KeyAlphabet();
    int keyLength = 1;
    size_t capacity = alphabet.size();
    // Takes the shortest key length that gives every symbol its own key: 93 symbols fit one
    // character, 94 need two.
    while (keys.size() > capacity && keyLength < MaxKeyLength) {
        ++keyLength;
        capacity *= alphabet.size();
    }
    if (keys.size() > capacity) {
        error = "the map has " + std::to_string(keys.size()) +
                " distinct tiles; three-character keys name at most " + std::to_string(capacity);
        return false;
    }
    if (keyLength == 1) {
        std::string used;
        // Mnemonics are handed out first and noted in `used`; the second pass gives the remaining
        // symbols free characters in alphabet order. With at most 93 symbols and distinct
        // mnemonics, `next` cannot run off the alphabet.
        for (auto& [symbol, key] : keys) {
            const char m = Mnemonic(symbol);
            if (m != 0) {
                key.assign(1, m);
                used.push_back(m);
            }
        }
        size_t next = 0;
        for (auto& [symbol, key] : keys) {
            if (!key.empty())
                continue;
            while (used.find(alphabet[next]) != std::string::npos)
                ++next;
            key.assign(1, alphabet[next++]);
        }
    } else {
        size_t n = 0;
        for (auto& [symbol, key] : keys) {
            // Writes the symbol's number in base 93, last digit at the right. With two characters,
            // number 100 is 1 * 93 + 7, giving the alphabet's entries 1 and 7. Mnemonics are not
            // used for longer keys.
            size_t v = n++;
            key.assign(size_t(keyLength), ' ');
            for (int i = keyLength - 1; i >= 0; --i, v /= alphabet.size())
                key[size_t(i)] = alphabet[v % alphabet.size()];
        }
    }

    std::ostringstream o;
    o << Magic << "\n";
    o << "size " << data.width << " " << data.height << "\n";
    if (keyLength > 1)
        o << "codes " << keyLength << "\n";
    o << "legend\n";
    for (const auto& [symbol, key] : keys) {
        std::string line =
            key + " " + std::to_string(symbol.isPattern ? symbol.pattern.base : symbol.value);
        if (symbol.isPattern)
            line += " " + std::to_string(symbol.pattern.width) + "x" +
                    std::to_string(symbol.pattern.height);
        const std::string name = TileName(symbol.isPattern ? symbol.pattern.base : symbol.value);
        if (!name.empty()) {
            // Names start at column 16, or one space after a longer entry.
            line.resize(std::max<size_t>(line.size() + 1, 16), ' ');
            line += "; " + name;
        }
        o << line << "\n";
    }
    o << "end\nmap\n";
    std::string row;
    for (int32_t y = 0; y < data.height; ++y) {
        row.clear();
        // Each name was put into `keys` above, so the lookup finds a key and adds none.
        for (int32_t x = 0; x < data.width; ++x)
            row += keys[names[size_t(y) * data.width + x]];
        o << row << "\n";
    }
    o << "end\n";
    const HighscoreTable defaults = DefaultHighscores();
    // All 20 bytes of each name are compared, so a table that differs from the default in any byte
    // is written out in full.
    const bool isDefault =
        std::equal(data.highscores.begin(), data.highscores.end(), defaults.begin(),
                   [](const HighscoreEntry& a, const HighscoreEntry& b) {
                       return a.score == b.score && a.name == b.name;
                   });
    if (isDefault) {
        o << "highscores default\n";
    } else {
        o << "highscores\n";
        for (const HighscoreEntry& e : data.highscores)
            o << e.score << " " << FormatName(e.name) << "\n";
        o << "end\n";
    }
    text = o.str();
    return true;
}

} // namespace vokramap
