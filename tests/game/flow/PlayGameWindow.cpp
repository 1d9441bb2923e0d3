// Opens the game window on silent fakes, with the real dialogs and a high-score table in a
// temporary folder, so the game can be tried by hand. The high-score window is stood in for by
// the list printed on the standard output; showing it ends the program.

#include <QApplication>
#include <QTemporaryDir>
#include <iostream>

#include "Fakes.h"
#include "game/ui/GameWindowHost.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/QtDialogs.h"
#include "scores/HighScores.h"
#include "sound/Sound.h"

namespace {

class PrintedHighScores : public HighScoreView {
  public:
    explicit PrintedHighScores(const SharedState& state) : state_(state) {}
    void PrintScoreList(std::string_view header) override {
        std::cout << header << "\n\n";
        const ScoreTable& table = state_.Scores;
        for (int k = 0; k < ScoreTable::kEntries; ++k)
            std::cout << table.EntryNames[k] << ' ' << table.EntryPoints[k] << ' '
                      << table.EntryLines[k] << '\n';
    }
    void SetButtonCaption(std::string_view caption) override {
        std::cout << "[" << caption << "]\n";
    }
    void Show() override { QApplication::quit(); }

  private:
    const SharedState& state_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QTemporaryDir folder;

    SharedState state;
    QtDialogs dialogs;
    FakeMusicPlayer MMc1;
    FakeWavePlayer wavePlayer;
    Sound sound(state, MMc1, wavePlayer, dialogs);
    HighScores highScores(state, dialogs);
    highScores.OpenScoreFile(folder.path().toStdString());
    PrintedHighScores frmHighScore(state);

    GameWindowHost game(state, sound, MMc1, highScores, frmHighScore, dialogs);
    game.Show();
    return app.exec();
}
