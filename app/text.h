// The words the game shows, in the player's language. Every text on screen is written
// in English in the code, marked with Text() (or TextMark() where it is only listed), and
// looked up in the translation catalogue of the language the player's system or browser
// asks for; po/ holds the catalogues. Names and numbers from the data file are never
// looked up: they are shown as stored.
#pragma once

#include <string>

// Marks a text for the catalogue without looking it up (for tables of texts).
#define TextMark(english) english

// The text in the chosen language; the English text itself when there is no translation.
const char* Text(const char* english);
