// The text form of a level: readable and editable, and convertible to and from the data
// file byte for byte.
//
//   vokramap 1
//   ; comment lines start with a semicolon (outside the map rows)
//   size 200 200
//   codes 1                 ; characters per tile, optional, 1..3
//   legend
//   . 660                   ; a key and the tile value it stands for
//   # 900 4x1               ; or a pattern: cell 900 + (y mod 1) * 60 + (x mod 4)
//   end
//   map
//   ....#####....           ; `height` rows of `width` keys
//   end
//   highscores default      ; or "highscores", 100 lines of  SCORE "NAME", "end"
//
// Names are the 20 bytes of the table's field without the trailing zeros; \" \\ and \xHH
// write a quote, a backslash and any other byte, so nothing in a data file is lost.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "world/data_file.h"

namespace vokramap {

struct TextError
{
    int line = 0; // 1-based
    std::string message;
};

// Parses map text into `out`. On failure returns false and lists the faults found
// (at most a handful, in line order); `out` is then unspecified.
bool ParseMapText(const std::string& text, DataFile& out, std::vector<TextError>& errors);

// The canonical text of a level: keys chosen from a fixed table of mnemonics (bricks '#',
// pipes '|' '-' '+', the default floor '.', ...), patterns recognised wherever the
// sheet's textures lie in place. False with a reason when the map cannot be written
// (more distinct tiles than three-character keys can name).
bool FormatMapText(const DataFile& data, std::string& text, std::string& error);

// A 20-byte name field as the text writes it: quoted, with \" \\ and \xHH escapes, so
// any byte in a data file is shown and nothing is lost.
std::string FormatName(const std::array<char, HighscoreNameLength>& field);

// True when the bytes look like map text rather than a data file.
bool LooksLikeMapText(const std::vector<uint8_t>& bytes);

} // namespace vokramap
