#pragma once

// A top-level window as the logic sees it: it can be shown and hidden. Windows are created at
// their first showing and afterwards only hidden and shown again.
class Window {
  public:
    virtual ~Window() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};
