#include "platform/qt/QtEffectWait.h"

#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

#include "EffectRecording.h"
#include "platform/qt/QtTimer.h"
#include "platform/sdl/SdlWavePlayer.h"

namespace {

using Delivery = QWindowSystemInterface::AsynchronousDelivery;

// A game window that counts what reaches it, and what of it came while an effect played.
class GameWindow : public QWidget {
  public:
    bool effectPlaying = false;
    int paintsDuringEffect = 0;
    int keys = 0;
    int closes = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (effectPlaying) ++paintsDuringEffect;
    }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void closeEvent(QCloseEvent*) override { ++closes; }
};

class QtEffectWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(200, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        tmrDrop.SetTickHandler([this] { ++ticks; });
    }

    // Plays no sound: an effect of the given length by the clock.
    static void WaitForAnEffectOf(std::chrono::milliseconds length) {
        const auto end = std::chrono::steady_clock::now() + length;
        QtEffectWait([end] { return std::chrono::steady_clock::now() < end; });
    }

    GameWindow window;
    QtTimer tmrDrop;
    int ticks = 0;
};

TEST_F(QtEffectWaitTest, ATenSecondEffectLeavesTheWindowRepaintingAndTheGameWaiting) {
    ScratchDir dir;
    const Frames effect = SquareWave(10 * 44100, 8000);
    const std::string path = dir.Write("effect.wav", StereoWav(effect));
    DiskSession session(dir);
    ASSERT_TRUE(session.audio().Open());
    tmrDrop.SetInterval(1);
    tmrDrop.Start();
    // Once the effect has begun: the window is covered and uncovered, a key is pressed and the
    // desktop asks to close the window.
    QTimer::singleShot(0, &window, [this] {
        window.hide();
        window.show();
        QWindow* handle = window.windowHandle();
        QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyPress, Qt::Key_Left,
                                                         Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyRelease, Qt::Key_Left,
                                                         Qt::NoModifier);
        QWindowSystemInterface::handleCloseEvent<Delivery>(handle);
    });
    {
        SdlWavePlayer waves(session.audio(), QtEffectWait);
        window.effectPlaying = true;
        waves.PlayAndWait(path);
        window.effectPlaying = false;
    }
    EXPECT_GE(window.paintsDuringEffect, 1);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(window.keys, 0);
    EXPECT_EQ(window.closes, 0);

    // Once the game step that played it has returned, in one turn of the event loop: one tick
    // for all that fell due, and the key and the close, as when the thread was blocked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(window.keys, 1);
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(session.Sounds(), std::vector<Frames>{effect});
}

// What the game step does to the drop timer once its effect has ended, and the ticks that
// follow at once: the one that fell due meanwhile, or none.
struct AfterTheEffect {
    const char* name;
    std::function<void(QtTimer&)> step;
    int ticks;
};

void PrintTo(const AfterTheEffect& a, std::ostream* os) { *os << a.name; }

class HeldTicks : public QtEffectWaitTest, public ::testing::WithParamInterface<AfterTheEffect> {
  protected:
    // The effect outlasts the interval, and the interval is long enough that no regular tick
    // comes between the effect's end and the turn of the event loop after it.
    static constexpr std::chrono::milliseconds kInterval{400};
    static constexpr std::chrono::milliseconds kEffect{600};
};

TEST_P(HeldTicks, TicksThatFellDueDuringAnEffectRunOnceAfterIt) {
    tmrDrop.SetInterval(kInterval.count());
    tmrDrop.Start();
    WaitForAnEffectOf(kEffect);
    EXPECT_EQ(ticks, 0);
    GetParam().step(tmrDrop);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, GetParam().ticks);
}

// Effects are mostly played by a drop tick's own step, whose timer Qt does not deliver then.
TEST_P(HeldTicks, ATickThatFellDueWhileItsOwnStepPlayedAnEffectRunsOnceAfterIt) {
    tmrDrop.SetInterval(kInterval.count());
    tmrDrop.SetTickHandler([this] {
        if (++ticks > 1) return;
        WaitForAnEffectOf(kEffect);
        GetParam().step(tmrDrop);
    });
    tmrDrop.Start();
    while (ticks == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1 + GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Qt, HeldTicks,
    ::testing::Values(AfterTheEffect{"LeavesItRunning", [](QtTimer&) {}, 1},
                      AfterTheEffect{"StopsIt", [](QtTimer& timer) { timer.Stop(); }, 0},
                      AfterTheEffect{"RestartsIt", [](QtTimer& timer) { timer.Start(); }, 0},
                      // As a level-up does; the new interval is still shorter than the effect.
                      AfterTheEffect{
                          "ShortensItsInterval",
                          [](QtTimer& timer) { timer.SetInterval(timer.Interval() - 100); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
