// The words the game shows, in the player's language. Every text on screen is written
// in English in the code, marked with Text() (or TextMark() where it is only listed), and
// looked up in the gettext catalogue of the language the player's system or browser asks
// for: po/vokra.pot lists the texts (xgettext), po/de.po translates them, msgfmt compiles
// it into res/de.mo, which the game embeds (tests/app/text_test.cpp checks all three
// agree). Names and numbers from the data file are never looked up: shown as stored.
#pragma once

#include <string>

// Marks a text for the catalogue without looking it up (for tables of texts).
#define TextMark(english) english

// The text in the chosen language; the English text itself when there is no translation.
const char* Text(const char* english);

// Chooses the catalogue for a language as gettext names it ("de", "de_DE.UTF-8",
// "de-AT", or a LANGUAGE list "de:en"); English (no catalogue) for anything else, "C"
// and "POSIX" among it. Returns the language chosen: "de" or "en".
std::string ChooseLanguage(const std::string& wanted);
// The language the environment asks for, in gettext's order: LANGUAGE (when a locale is
// set at all), LC_ALL, LC_MESSAGES, LANG.
std::string LanguageFromEnvironment();
// A text of a gettext .mo catalogue: the translation of `english`, or null when the
// catalogue has none (or is damaged). Exposed for the tests.
const char* LookUpInCatalogue(const unsigned char* mo, size_t size, const char* english);
