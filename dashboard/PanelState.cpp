/*
 * Turns pointer, click and key events into one open panel and one highlighted row. Hover goes
 * through two single-shot timers, while clicks and close() stop both timers and act at once. All
 * of them end in setOpen(), the one place that changes which panel is open.
 */
#include "PanelState.h"

PanelState::PanelState(QObject* parent) : QObject(parent)
{
    openTimer_.setSingleShot(true);
    closeTimer_.setSingleShot(true);
    setDelays(250, 400);
    connect(&openTimer_, &QTimer::timeout, this, [this] { setOpen(pendingOpen_, true); });
    connect(&closeTimer_, &QTimer::timeout, this, [this] { setOpen(None, false); });
}

void PanelState::setDelays(int openMs, int closeMs)
{
    openTimer_.setInterval(openMs);
    closeTimer_.setInterval(closeMs);
}

// A click on a hover-opened panel changes only byHover_, so openPanelChanged fires but the
// highlighted row stays. The row is reset before that signal, so its handlers never see a row left
// from the previous panel.
void PanelState::setOpen(int panel, bool byHover)
{
    const bool changed = panel != open_ || byHover != byHover_;
    const bool panelChanged = panel != open_;
    open_ = panel;
    byHover_ = byHover;
    if (panelChanged)
        setHighlighted(-1);
    if (changed)
        emit openPanelChanged();
}

void PanelState::setHighlighted(int row)
{
    if (row == highlighted_)
        return;
    highlighted_ = row;
    emit highlightedChanged();
}

void PanelState::toggle(int panel)
{
    openTimer_.stop();
    closeTimer_.stop();
    if (open_ == panel && !byHover_)
        setOpen(None, false);
    else
        setOpen(panel, false);
}

void PanelState::enterPill(int panel)
{
    openTimer_.stop();
    closeTimer_.stop();
    if (open_ == panel)
        return;
    if (open_ == None) {
        // Read only when the timer fires; entering another pill first restarts the dwell with the
        // new panel.
        pendingOpen_ = panel;
        openTimer_.start();
    } else {
        setOpen(panel, true);
    }
}

void PanelState::leavePill()
{
    openTimer_.stop();
}

void PanelState::scheduleClose()
{
    closeTimer_.start();
}

void PanelState::cancelClose()
{
    closeTimer_.stop();
}

void PanelState::close()
{
    openTimer_.stop();
    closeTimer_.stop();
    setOpen(None, false);
}

bool PanelState::key(int key, int rows)
{
    if (open_ == None || rows <= 0)
        return false;
    switch (key) {
    case Qt::Key_Up:
        // Adding rows keeps the remainder from going negative: with 5 rows, no highlight or row 0
        // gives (0 - 1 + 5) % 5 = 4.
        setHighlighted(((highlighted_ < 0 ? 0 : highlighted_) - 1 + rows) % rows);
        return true;
    case Qt::Key_Down:
        setHighlighted((highlighted_ + 1) % rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (highlighted_ < 0)
            return false;
        emit activate(open_, highlighted_);
        return true;
    default:
        return false;
    }
}
