/*
 * Builds Qt sizes and rectangles from twips, converting each position and extent to pixels by
 * itself.
 */
#pragma once

#include <QRect>
#include <QSize>

#include "platform/Twips.h"

inline QSize TwipsSize(int width, int height) {
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
