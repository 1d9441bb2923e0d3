#pragma once

#include <QPointer>
#include <memory>

#include "app/FileLocations.h"
#include "app/MainMenu.h"
#include "app/Startup.h"
#include "app/ui/frmSplash.h"
#include "platform/qt/LazyWindow.h"
#include "platform/qt/QtDialogs.h"
#include "scores/HighScores.h"
#include "scores/ui/frmHighScore.h"
#include "settings/SettingsFile.h"
#include "shared/SharedState.h"

// The whole program once the application object exists: the shared state, the services, and
// every window, each created at its first showing. Building it opens nothing: the title window
// comes first, and the sound device and both files are opened by the main menu's load.
//
// Members are declared so that each outlives everything that refers to it: the windows go
// first, then the sound, then the files.
class Program {
  public:
    explicit Program(FileLocations locations);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the title window.
    void Start();

  private:
    // The sound session, the two players and the game's use of them, made at the main menu's
    // load so that the title window does not wait for the sound device.
    struct Audio;

    void ContinueFromTitle();
    void LoadMainMenu();
    void PrepareMusic();
    void EndProgram();

    FileLocations locations_;
    SharedState state_;
    QtDialogs dialogs_;
    HighScores highScores_;
    SettingsFile settings_;
    std::unique_ptr<Audio> audio_;

    HighScoreScreen frmHighScore_;
    LazyWindow frmGame_;
    LazyWindow frmOptions_;
    MainMenu mainMenu_;
    LazyWindow frmMainMenu_;
    QPointer<frmSplash> splash_;
};
