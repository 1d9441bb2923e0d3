#pragma once

#include <array>
#include <string_view>

// What a player calls each piece kind, for the values of PieceKind and NextKind: 1 the square,
// 2 the bar, 3 to 7 the L, J, T, S and Z shapes.
inline std::string_view PieceKindName(int kind) {
    static constexpr std::array<std::string_view, 7> kNames = {
        "square", "bar", "L shape", "J shape", "T shape", "S shape", "Z shape"};
    return kind >= 1 && kind <= 7 ? kNames[kind - 1] : std::string_view();
}
