#pragma once

#include <functional>

class QWidget;

// Runs work once the window has first been drawn, when the program is next idle: for what a
// window's first showing need not wait for. Nothing runs for a window gone before then.
void RunOnceDrawn(QWidget* window, std::function<void()> work);

// Runs work once the pointer first enters the control or the control first takes the keyboard
// focus, when the program is next idle: for what the window that the control opens can find
// ready, and what no other path needs. Nothing runs for a control gone before then.
void RunOnceApproached(QWidget* control, std::function<void()> work);
