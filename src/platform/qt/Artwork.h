#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class QWidget;

// The program's own pictures, drawn by code: a window background of a soft gradient under a
// faint grid of cells, and the program icon of four coloured cells.
QImage BackgroundPicture(QSize size, QColor top, QColor bottom);
void SetBackgroundPicture(QWidget* window, QColor top, QColor bottom);

QImage IconPicture(int size);
QIcon PlokkaIcon();
