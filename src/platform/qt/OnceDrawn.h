#pragma once

#include <functional>

class QWidget;

// Runs work once the window has first been drawn, when the program is next idle: for what a
// window's first showing need not wait for. Nothing runs for a window gone before then.
void RunOnceDrawn(QWidget* window, std::function<void()> work);
