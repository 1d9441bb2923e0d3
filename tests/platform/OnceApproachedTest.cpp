/*
 * Checks that work given to RunOnceApproached waits until an enter or focus event reaches its
 * control and the event loop then turns. Reach sends those events, processEvents stands for the
 * idle moment, and a counter shows when the work ran. A control deleted in between must take its
 * waiting work with it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPushButton>

#include "platform/qt/OnceDrawn.h"

namespace {

enum class Approach { Pointer, Focus };

// sendEvent delivers at once, past the event queue, so when this returns only work that was put
// off is still to come.
void Reach(QWidget& control, Approach approach) {
    if (approach == Approach::Pointer) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&control, &enter);
    } else {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&control, &focus);
    }
}

TEST(OnceApproached, RunsOnceWhenThePointerOrTheFocusFirstReachesTheControl) {
    for (const Approach first : {Approach::Pointer, Approach::Focus}) {
        SCOPED_TRACE(first == Approach::Pointer ? "the pointer first" : "the focus first");
        QPushButton control;
        int runs = 0;
        RunOnceApproached(&control, [&runs] { ++runs; });
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0) << "before the control is reached";
        Reach(control, first);
        EXPECT_EQ(runs, 0) << "before the program is idle";
        // The first run is still waiting here; an approach that queued another would make the
        // count 2.
        Reach(control, first == Approach::Pointer ? Approach::Focus : Approach::Pointer);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1) << "both reached it before the program was idle";
        Reach(control, Approach::Pointer);
        Reach(control, Approach::Focus);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1) << "a later approach runs nothing";
    }
}

TEST(OnceApproached, NothingRunsForAControlGoneBeforeTheProgramIsIdle) {
    int runs = 0;
    auto* control = new QPushButton;
    RunOnceApproached(control, [&runs] { ++runs; });
    Reach(*control, Approach::Pointer);
    delete control;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

}  // namespace
