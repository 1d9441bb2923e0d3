#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Surface.h"

// Shows a Surface: its pixels stretched over the widget, then its printed lines from the top-left
// corner, one text line under the other. Key-down events arrive as virtual-key codes, clicks as
// a plain callback. The widget repaints only when the surface has changed.
class SurfaceWidget : public QWidget {
  public:
    SurfaceWidget(Surface& surface, QWidget* parent);
    ~SurfaceWidget() override;

    Surface& surface() { return surface_; }

    void SetKeyDownHandler(std::function<void(int16_t keyCode)> onKeyDown);
    void SetClickHandler(std::function<void()> onClick);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Surface& surface_;
    std::function<void(int16_t)> onKeyDown_;
    std::function<void()> onClick_;
};
