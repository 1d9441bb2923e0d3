/*
 * Gives Qt's accessibility layer an interface for a SurfaceWidget and one for each of its rows.
 * Once the factory is installed, Qt calls it for a widget it is asked about; the widget's
 * interface then makes row interfaces on demand and keeps their ids until it is destroyed. No text
 * is cached: names, counts and positions come from the widget at each call. A press travels the
 * other way, through the event loop, to the widget's click handler.
 */
#include "platform/qt/SurfaceAccessible.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/qt/SurfaceWidget.h"

namespace {

// One row of a SurfaceWidget, read as a list item; it reads the row afresh each time, so it
// stays right when the surface is printed anew.
class SurfaceRowAccessible : public QAccessibleInterface {
  public:
    SurfaceRowAccessible(SurfaceWidget* widget, int row) : widget_(widget), row_(row) {}

    // A row past the end of a list that has shrunk is invalid until the list grows again; its
    // interface stays registered meanwhile.
    bool isValid() const override { return widget_ && row_ < widget_->AccessibleRows().size(); }
    // A row has no QObject whose end would remove its interface, so SurfaceWidgetAccessible
    // deletes it by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return widget_ ? widget_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget_) return {};
        return widget_->AccessibleRows().value(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!widget_) return {};
        // RowRect() answers in the widget's coordinates, while screen readers expect the screen's.
        const QRect place = widget_->RowRect(row_);
        return QRect(widget_->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !widget_ || !widget_->isVisible();
        return state;
    }

  private:
    QPointer<SurfaceWidget> widget_;
    int row_;
};

class SurfaceWidgetAccessible : public QAccessibleWidget {
  public:
    explicit SurfaceWidgetAccessible(SurfaceWidget* widget)
        : QAccessibleWidget(widget, widget->AccessibleRole()) {}
    ~SurfaceWidgetAccessible() override {
        for (QAccessible::Id id : rowIds_) QAccessible::deleteAccessibleInterface(id);
    }

    // The role may be set after a screen reader first asked for the widget.
    QAccessible::Role role() const override { return Widget()->AccessibleRole(); }

    int childCount() const override { return int(Widget()->AccessibleRows().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Rows are made in order and without gaps, so that rowIds_[i] is row i: a first call for
        // index 2 makes rows 0, 1 and 2, and a later one for index 1 makes none.
        while (int(rowIds_.size()) <= index) {
            auto* row = new SurfaceRowAccessible(Widget(), int(rowIds_.size()));
            rowIds_.push_back(QAccessible::registerAccessibleInterface(row));
        }
        return QAccessible::accessibleInterface(rowIds_[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        const auto found = std::find(rowIds_.begin(), rowIds_.end(), id);
        return found == rowIds_.end() ? -1 : int(found - rowIds_.begin());
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Widget()->IsClickable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name != pressAction() || !Widget()->IsClickable()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // A click may open a modal dialog; it must not hold up the screen reader's call.
        QMetaObject::invokeMethod(
            Widget(),
            [widget = QPointer<SurfaceWidget>(Widget())] {
                // By the time the event loop gets here the widget may be gone, or its handler,
                // which Click() checks for again.
                if (widget) widget->Click();
            },
            Qt::QueuedConnection);
    }

  private:
    SurfaceWidget* Widget() const { return static_cast<SurfaceWidget*>(widget()); }

    mutable std::vector<QAccessible::Id> rowIds_;
};

// Qt tries an object's own class name and then those of its base classes, so a subclass of
// SurfaceWidget is matched when its base comes up; null leaves the object to other factories.
QAccessibleInterface* SurfaceAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(SurfaceWidget::staticMetaObject.className())) return nullptr;
    auto* widget = qobject_cast<SurfaceWidget*>(object);
    return widget ? new SurfaceWidgetAccessible(widget) : nullptr;
}

}  // namespace

void InstallSurfaceAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&SurfaceAccessibleFactory);
        return true;
    }();
    (void)installed;
}
