#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Surface.h"

// Shows a Surface: its pixels stretched over the widget, then its printed lines from the top-left
// corner, one text line under the other. Key-down events arrive as virtual-key codes, clicks as
// a plain callback. The widget repaints only when the surface has changed.
//
// A screen reader reads the widget in the role and under the name it is given; a name source is
// asked again once the surface has changed, and a new name is announced. Rows given to it are
// read as the items of a list.
class SurfaceWidget : public QWidget {
    Q_OBJECT

  public:
    SurfaceWidget(Surface& surface, QWidget* parent);
    ~SurfaceWidget() override;

    Surface& surface() { return surface_; }

    void SetKeyDownHandler(std::function<void(int16_t keyCode)> onKeyDown);
    // A widget with a click handler and no key handler is also a button for the keyboard: Tab
    // reaches it, it shows a focus frame while it has the focus, and Space or Return clicks it.
    void SetClickHandler(std::function<void()> onClick);
    bool IsClickable() const { return bool(onClick_); }
    void Click();

    void SetAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }
    QAccessible::Role AccessibleRole() const { return accessibleRole_; }
    void SetAccessibleNameSource(std::function<QString()> name);
    // The rows stand on the printed lines from `firstLine` on, one a line.
    void SetAccessibleRows(int firstLine, std::function<QStringList()> rows);
    QStringList AccessibleRows() const { return rows_ ? rows_() : QStringList(); }
    // Where row `row` stands in the widget.
    QRect RowRect(int row) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void SurfaceChanged();
    void FollowNameSource();

    Surface& surface_;
    std::function<void(int16_t)> onKeyDown_;
    std::function<void()> onClick_;
    QAccessible::Role accessibleRole_ = QAccessible::Client;
    std::function<QString()> nameSource_;
    bool nameFollowPending_ = false;
    int firstRowLine_ = 0;
    std::function<QStringList()> rows_;
};
