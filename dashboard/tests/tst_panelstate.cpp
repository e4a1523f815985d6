// The pills' panel state: hover dwell, close pause, click pinning and the
// keyboard row, as tables of steps.
#include "PanelState.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The rows below wait in fractions or multiples of this dwell time: a quarter, 10 ms, stays well
// inside it and three times, 120 ms, lies well past it. Waits close to 40 ms would make the
// outcome depend on how loaded the machine is.
constexpr int kOpenMs = 40;
constexpr int kCloseMs = 80;

// One action and the state expected right after it. The rows fill it by position, so changing the
// order of the fields changes the meaning of the tables.
struct Step {
    enum Kind { Click, Enter, Leave, LeaveBlock, EnterBlock, Escape, Wait } kind;
    int arg = 0; // a panel, or the ms to wait
    int open;    // the open panel after the step
    // Compared only while a panel is open, so steps that end in None can leave it out.
    bool byHover = false;
};

} // namespace

// Lets a test column carry the list inside a QVariant. It has to stand outside the unnamed
// namespace, because the macro specialises a template of Qt's own.
Q_DECLARE_METATYPE(QList<Step>)

class TstPanelState : public QObject {
    Q_OBJECT
private slots:
    void pointer_data()
    {
        using P = PanelState;
        QTest::addColumn<QList<Step>>("steps");
        // The pointer rests 10 ms of the 40 needed. The last wait, 80 ms, outlasts the dwell, so a
        // timer that survived Leave would show up there.
        QTest::newRow("a short rest opens nothing") << QList<Step>{{Step::Enter, P::Auto, P::None},
                                                                   {Step::Wait, kOpenMs / 4, P::None},
                                                                   {Step::Leave, 0, P::None},
                                                                   {Step::Wait, kOpenMs * 2, P::None}};
        QTest::newRow("a dwell opens by hover")
            << QList<Step>{{Step::Enter, P::RecentTasks, P::None}, {Step::Wait, kOpenMs * 3, P::RecentTasks, true}};
        // No Wait is needed once a panel is open. The new panel counts as opened by hover,
        // although the one before it was clicked.
        QTest::newRow("moving along switches at once")
            << QList<Step>{{Step::Click, P::Auto, P::Auto}, {Step::Enter, P::AiTools, P::AiTools, true}};
        QTest::newRow("leaving the block closes even a clicked panel") << QList<Step>{
            {Step::Click, P::Auto, P::Auto}, {Step::LeaveBlock, 0, P::Auto}, {Step::Wait, kCloseMs * 3, P::None}};
        // EnterBlock comes 20 ms into the 80 ms pause. The 160 ms afterwards would reveal a close
        // that was still pending.
        QTest::newRow("coming back in time keeps it") << QList<Step>{{Step::Click, P::Auto, P::Auto},
                                                                     {Step::LeaveBlock, 0, P::Auto},
                                                                     {Step::Wait, kCloseMs / 4, P::Auto},
                                                                     {Step::EnterBlock, 0, P::Auto},
                                                                     {Step::Wait, kCloseMs * 2, P::Auto}};
        // The first click leaves the hovered panel open and only turns byHover to false; it takes
        // the second click to close it.
        QTest::newRow("a click pins a hover panel, the next closes it")
            << QList<Step>{{Step::Enter, P::RecentActivity, P::None},
                           {Step::Wait, kOpenMs * 3, P::RecentActivity, true},
                           {Step::Click, P::RecentActivity, P::RecentActivity, false},
                           {Step::Click, P::RecentActivity, P::None}};
        // The dwell for Auto is already running when AiTools is clicked. If it were not cancelled,
        // Auto would replace AiTools during the last wait.
        QTest::newRow("a click cancels a pending open") << QList<Step>{{Step::Enter, P::Auto, P::None},
                                                                       {Step::Click, P::AiTools, P::AiTools},
                                                                       {Step::Wait, kOpenMs * 3, P::AiTools}};
        // The first Escape meets an open panel with a close pending, the second no panel but an
        // open pending. The final wait shows that the dwell begun by Enter is gone.
        QTest::newRow("escape closes and drops what is pending") << QList<Step>{
            {Step::Click, P::Auto, P::Auto},    {Step::LeaveBlock, 0, P::Auto}, {Step::Escape, 0, P::None},
            {Step::Enter, P::AiTools, P::None}, {Step::Escape, 0, P::None},     {Step::Wait, kOpenMs * 3, P::None}};
    }
    void pointer()
    {
        QFETCH(QList<Step>, steps);
        PanelState s;
        // Set before the first step, so that every timer started below uses the short delays.
        s.setDelays(kOpenMs, kCloseMs);
        int i = 0;
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Click:
                s.toggle(step.arg);
                break;
            case Step::Enter:
                s.enterPill(step.arg);
                break;
            case Step::Leave:
                s.leavePill();
                break;
            case Step::LeaveBlock:
                s.scheduleClose();
                break;
            case Step::EnterBlock:
                s.cancelClose();
                break;
            case Step::Escape:
                s.close();
                break;
            case Step::Wait:
                // qWait keeps the event loop running, which the timers need to fire; a plain sleep
                // would hold them back.
                QTest::qWait(step.arg);
                break;
            }
            QVERIFY2(s.openPanel() == step.open, qPrintable(QString("step %1: open %2").arg(i).arg(s.openPanel())));
            if (step.open != PanelState::None)
                QVERIFY2(s.openedByHover() == step.byHover, qPrintable(QString("step %1").arg(i)));
            ++i;
        }
    }

    // Keys and the highlighted row after each: -1 none; "handled" per key.
    void keys_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("rowsAfter");
        QTest::addColumn<QList<bool>>("handled");
        // With 3 rows the highlight goes from -1 to 2, then 1 and 0, and wraps to 2 again.
        QTest::newRow("up from none is the last, wraps")
            << 3 << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << QList<int>{2, 1, 0, 2}
            << QList<bool>{true, true, true, true};
        QTest::newRow("down from none is the first, wraps")
            << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << QList<int>{0, 1, 2, 0}
            << QList<bool>{true, true, true, true};
        // The first Return finds the highlight at -1 and is not handled. After Down sets it to 0,
        // Return is handled and leaves the row highlighted.
        QTest::newRow("return needs a row") << 2 << QList<int>{Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}
                                            << QList<int>{-1, 0, 0} << QList<bool>{false, true, true};
        QTest::newRow("no rows, nothing handled") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}
                                                  << QList<int>{-1, -1, -1} << QList<bool>{false, false, false};
        QTest::newRow("other keys go on") << 2 << QList<int>{Qt::Key_Left} << QList<int>{-1} << QList<bool>{false};
    }
    void keys()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, rowsAfter);
        QFETCH(QList<bool>, handled);
        PanelState s;
        QSignalSpy activated(&s, &PanelState::activate);
        // Refused although the last two rows of the table aside there are lines to move to: an
        // open panel is needed first.
        QVERIFY(!s.key(Qt::Key_Down, rows)); // no panel open
        s.toggle(PanelState::RecentActivity);
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(s.key(keys[i], rows), handled[i]);
            QCOMPARE(s.highlighted(), rowsAfter[i]);
        }
        // Expects at most one activation per table row, judged by the last highlight. In "return
        // needs a row" two Returns give one signal, since the first came at -1. A new table row
        // with two Returns that both succeed would not fit this.
        const bool returned = keys.contains(Qt::Key_Return) && rowsAfter.last() >= 0;
        QCOMPARE(activated.count(), returned ? 1 : 0);
        if (returned)
            QCOMPARE(activated.first(), (QList<QVariant>{int(PanelState::RecentActivity), rowsAfter.last()}));
    }

    // With a panel open, enterPill switches at once, so no wait is needed. A highlight carried
    // over would point into the list of another panel.
    void changingThePanelClearsTheRow()
    {
        PanelState s;
        s.toggle(PanelState::Auto);
        QVERIFY(s.key(Qt::Key_Down, 1));
        QCOMPARE(s.highlighted(), 0);
        s.enterPill(PanelState::AiTools);
        QCOMPARE(s.highlighted(), -1);
    }
};

QTEST_GUILESS_MAIN(TstPanelState)
#include "tst_panelstate.moc"
