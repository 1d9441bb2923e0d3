#include "app/Program.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/GameMusic.h"
#include "app/ui/frmMainMenu.h"
#include "game/ui/frmGame.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/DrawingThreads.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/OnceDrawn.h"
#include "platform/qt/QtEffectWait.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "render/MidiRenders.h"
#include "settings/ui/frmOptions.h"
#include "sound/Sound.h"

struct Program::Audio {
    Audio(SharedState& state, Dialogs& dialogs, const MusicPlaces& places)
        : renders(places.renderer, MidiRenderCache(places.cacheFolder),
                  RenderSettings{places.soundfont, kMusicRenderRate}),
          MMc1(session, &renders),
          wave(session, QtEffectWait),
          sound(state, MMc1, wave, dialogs) {}

    // The rate of the mixer's output, so that a render plays without conversion.
    static constexpr int kMusicRenderRate = 44100;

    SdlAudio session;
    MidiRenders renders;
    GameMusic MMc1;
    SdlWavePlayer wave;
    Sound sound;
};

Program::Program(FileLocations locations)
    : locations_(std::move(locations)),
      // While another copy holds the score lock, the windows are served as while an effect
      // plays.
      highScores_(state_, dialogs_, LockWait{QtEffectWait}),
      settings_(state_, locations_.ConfigFolder(), dialogs_),
      frmHighScore_(state_, {[this] { EndProgram(); }, [this] { mainMenu_.Show(); }}),
      frmGame_([this] {
          // The game's load starts the music; a synthesiser's soundfont loads once the window
          // is on the screen.
          audio_->MMc1.HoldLiveStart();
          auto window = std::make_unique<frmGame>(state_, audio_->sound, audio_->MMc1, highScores_,
                                                  frmHighScore_.View(), dialogs_, frmGame_);
          RunOnceDrawn(window.get(), [this] { audio_->MMc1.EndLiveStartHold(); });
          return window;
      }),
      frmOptions_([this] {
          return std::make_unique<frmOptions>(state_, settings_, dialogs_, [this] {
              PrepareMusic();
              mainMenu_.Show();
          });
      }),
      mainMenu_(
          {frmMainMenu_, frmGame_, frmOptions_, frmHighScore_.View()}, [this] { LoadMainMenu(); },
          [this] { EndProgram(); }),
      frmMainMenu_([this] { return std::make_unique<frmMainMenu>(mainMenu_); }) {}

Program::~Program() { delete splash_.data(); }

void Program::Start() {
    splash_ = new frmSplash({[this] { ContinueFromTitle(); }, [this] { EndProgram(); }});
    splash_->show();
    splash_->activateWindow();
    LoadFontsOnceDrawn(splash_, {frmMainMenu::kButtonFont});
    // The sound libraries load while the player reads the title. Not at once: mapping some
    // fifty libraries beside the window's own first steps delays the window by several ms.
    QTimer::singleShot(std::chrono::milliseconds(100), [] { SdlAudio::PrepareInBackground(); });
}

void Program::ContinueFromTitle() {
    // The title window is closed by now; it goes once its own event has been handled.
    splash_->deleteLater();
    mainMenu_.Show();
    // Once the pointer or the focus reaches the button that opens the options or the
    // high-score window, that window's fonts, its background picture and the painter's threads
    // are made ready, so that the window does not wait for them, and a game started at once
    // holds none of it. The options window, whose 31 controls take longer to make than the
    // rest, is made then too, hidden, with its window on the screen; the high-score window is
    // made at its first showing.
    auto& menu = static_cast<frmMainMenu&>(frmMainMenu_.Load());
    RunOnceApproached(menu.cmdOps(), [this, &menu] {
        LoadFonts(menu, frmOptions::Fonts());
        frmOptions::PrepareBackground(menu);
        StartDrawingThreads();
        QWidget& options = frmOptions_.Load();
        options.ensurePolished();
        options.winId();
    });
    RunOnceApproached(menu.cmdScore(), [&menu] {
        LoadFonts(menu, frmHighScore::Fonts());
        frmHighScore::PrepareBackground(menu);
        StartDrawingThreads();
    });
}

void Program::LoadMainMenu() {
    // Windows that the toolkit opens on its own, such as the file dialog's warnings, show the
    // program's icon too. None can open before the main menu.
    QApplication::setWindowIcon(PlokkaIcon());
    audio_ = std::make_unique<Audio>(state_, dialogs_, locations_.Music());
    Startup(state_, highScores_, settings_, audio_->sound, dialogs_, locations_).Run();
    // Once the main menu is on the screen.
    QTimer::singleShot(0, [this] { PrepareMusic(); });
}

void Program::PrepareMusic() {
    // A new tune is rendered while the player is still in the menus, so that the game plays it
    // from its render, at a fraction of the synthesiser's memory and processor time.
    if (state_.SoundOn) audio_->MMc1.PrepareRender(state_.MusicFiles[0]);
}

void Program::EndProgram() {
    // Every event loop returns, the modal ones included, and no further window event runs;
    // main() then closes the windows, the sound and Highscore.dat as it unwinds.
    QCoreApplication::exit(0);
}
