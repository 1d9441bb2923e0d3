#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class QWidget;

// The program's own pictures, drawn by code: a window background of a soft gradient under a
// faint grid of cells, and the program icon of four coloured cells.
//
// The background in device pixels for a screen of the given scale (cells of 16 logical pixels).
QImage BackgroundPicture(QSize pixels, qreal ratio, QColor top, QColor bottom);
// Gives the window its background picture, and keeps it covering the whole window, pixel for
// pixel, whatever its size and its screen's scale.
void SetBackgroundPicture(QWidget* window, QColor top, QColor bottom);
// Draws ahead the background picture of a window of the given size that will show on the same
// screen as onScreen: that window's first SetBackgroundPicture takes it instead of drawing it.
void PrepareBackgroundPicture(const QWidget& onScreen, QSize size, QColor top, QColor bottom);

QImage IconPicture(int size);
QIcon PlokkaIcon();
