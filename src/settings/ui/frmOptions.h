#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "platform/Surface.h"
#include "settings/OptionsForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SurfaceWidget;

// The options window. Its load runs when it is made, at its first showing; afterwards it is only
// hidden and shown. "&MainMenu", and closing the window through the window manager, hide it and
// call `showMainMenu`; nothing is saved then.
//
// The application makes it through a LazyWindow:
//   LazyWindow options([&] {
//       return std::make_unique<frmOptions>(state, settingsFile, dialogs,
//                                           [&] { mainMenu.Show(); });
//   });
// and the main menu's "&Options" button hides the main menu and calls options.Show().
class frmOptions : public QWidget {
  public:
    frmOptions(SharedState& state, SettingsFile& file, Dialogs& dialogs,
               std::function<void()> showMainMenu, QWidget* parent = nullptr);
    ~frmOptions() override;

    // The fonts of the window's texts, which the program loads before the window's first
    // showing.
    static std::vector<FontSpec> Fonts();
    // Draws the window's background picture ahead, for a window to come on onScreen's screen.
    static void PrepareBackground(const QWidget& onScreen);

    OptionsForm& Form() { return form_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateSamples();
    void CreateSoundSlots();
    void CreateOtherControls();
    // Sets the controls to what the form holds, where they differ.
    void ShowForm();
    void MainMenu();

    OptionsForm form_;
    std::function<void()> showMainMenu_;
    std::array<SurfaceWidget*, OptionsForm::kSamples> pic_{};
    std::array<QLineEdit*, OptionsForm::kSlots> txtMusic_{};
    std::array<QLineEdit*, 2> txtRotate_{};
    QCheckBox* chkSound_ = nullptr;
};
