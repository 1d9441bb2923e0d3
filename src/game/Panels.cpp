/*
 * Replaces a panel's whole text with one number: 12 prints as " 12", -3 as "-3".
 */
#include "game/Panels.h"

#include <string>

void ShowNumber(Surface& panel, int32_t value) {
    panel.Clear();
    const std::string digits = std::to_string(value);
    panel.Print(value < 0 ? digits : " " + digits);
}
