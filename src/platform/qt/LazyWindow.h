#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Window.h"

// A top-level window that is created at its first use (its load steps run then) and afterwards
// only hidden and shown again, for the rest of the run.
class LazyWindow : public Window {
  public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    explicit LazyWindow(Factory create) : create_(std::move(create)) {}

    // The window, created now if this is its first use.
    QWidget& Load() {
        if (!widget_) widget_ = create_();
        return *widget_;
    }
    bool IsLoaded() const { return widget_ != nullptr; }

    void Show() override {
        QWidget& window = Load();
        window.show();
        window.raise();
        window.activateWindow();
    }
    void Hide() override {
        if (widget_) widget_->hide();
    }

  private:
    Factory create_;
    std::unique_ptr<QWidget> widget_;
};
