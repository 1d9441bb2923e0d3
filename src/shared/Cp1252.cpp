/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, by way of its code point:
 * DecodeUtf8() then ByteFor() one way, CodePointOf() then AppendUtf8() the other. Both ways share
 * kHighControls, so a byte turned into UTF-8 comes back as itself.
 */
#include "shared/Cp1252.h"

#include <array>
#include <cstdint>

namespace {

// clang-format off
// Code points of bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char32_t CodePointOf(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

char ByteFor(char32_t cp) {
    // U+0080 to U+009F must go through the table: U+0081 finds byte 0x81, while U+0080 is not
    // there and becomes '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i], advancing i; returns U+FFFD for malformed input.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // Leads of 0xF5 and above come out of the line before with length 3, so they need their own
    // test.
    if (length == 0 || lead > 0xF4) return 0xFFFD;
    // The mask keeps the lead's own bits: for E2 82 AC it is 0x0F, which leaves 2, and the loop
    // makes 0x82 and then 0x20AC, the euro sign.
    char32_t cp = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        if (i >= text.size()) return 0xFFFD;
        const auto next = static_cast<unsigned char>(text[i]);
        // The byte is not consumed, so it starts the next character: C3 41 gives '?' and then 'A'.
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
        ++i;
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return overlong || surrogate || cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += ByteFor(DecodeUtf8(utf8, i));
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    // Only an estimate, since the euro sign takes three bytes; the string grows when it must.
    out.reserve(cp1252.size() * 2);
    for (const char c : cp1252) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

unsigned char Cp1252ToUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // Leaves out 0xF7, the division sign, and 0xFF, whose capital stands at 0x9F.
    if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return c - 0x20;
    switch (c) {
        case 0x9A:
            return 0x8A;  // s caron
        case 0x9C:
            return 0x8C;  // oe
        case 0x9E:
            return 0x8E;  // z caron
        case 0xFF:
            return 0x9F;  // y diaeresis
        default:
            return c;
    }
}
