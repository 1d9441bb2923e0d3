#pragma once

#include <string>
#include <string_view>

// Text in the game's files is Windows-1252, one byte per character; text on the screen and in
// the toolkit is UTF-8. These convert between the two.

// Each character that Windows-1252 cannot hold, and each byte of malformed UTF-8, becomes '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Every byte maps to a character; the five bytes Windows-1252 leaves undefined map to the C1
// control characters of the same value, so nothing is lost in a round trip.
std::string Cp1252ToUtf8(std::string_view cp1252);

// The upper-case form of a Windows-1252 character, or the character itself.
unsigned char Cp1252ToUpper(unsigned char c);
