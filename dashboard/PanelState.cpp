#include "PanelState.h"

PanelState::PanelState(QObject *parent) : QObject(parent) {
    m_openTimer.setSingleShot(true);
    m_closeTimer.setSingleShot(true);
    setDelays(250, 400);
    connect(&m_openTimer, &QTimer::timeout, this, [this] { setOpen(m_pendingOpen, true); });
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { setOpen(None, false); });
}

void PanelState::setDelays(int openMs, int closeMs) {
    m_openTimer.setInterval(openMs);
    m_closeTimer.setInterval(closeMs);
}

void PanelState::setOpen(int panel, bool byHover) {
    const bool changed = panel != m_open || byHover != m_byHover;
    const bool panelChanged = panel != m_open;
    m_open = panel;
    m_byHover = byHover;
    if (panelChanged) setHighlighted(-1);
    if (changed) emit openPanelChanged();
}

void PanelState::setHighlighted(int row) {
    if (row == m_highlighted) return;
    m_highlighted = row;
    emit highlightedChanged();
}

void PanelState::toggle(int panel) {
    m_openTimer.stop();
    m_closeTimer.stop();
    if (m_open == panel && !m_byHover)
        setOpen(None, false);
    else
        setOpen(panel, false);
}

void PanelState::enterPill(int panel) {
    m_openTimer.stop();
    m_closeTimer.stop();
    if (m_open == panel) return;
    if (m_open == None) {
        m_pendingOpen = panel;
        m_openTimer.start();
    } else {
        setOpen(panel, true);
    }
}

void PanelState::leavePill() { m_openTimer.stop(); }

void PanelState::scheduleClose() { m_closeTimer.start(); }

void PanelState::cancelClose() { m_closeTimer.stop(); }

void PanelState::close() {
    m_openTimer.stop();
    m_closeTimer.stop();
    setOpen(None, false);
}

bool PanelState::key(int key, int rows) {
    if (m_open == None || rows <= 0) return false;
    switch (key) {
    case Qt::Key_Up:
        setHighlighted(((m_highlighted < 0 ? 0 : m_highlighted) - 1 + rows) % rows);
        return true;
    case Qt::Key_Down:
        setHighlighted((m_highlighted + 1) % rows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlighted < 0) return false;
        emit activate(m_open, m_highlighted);
        return true;
    default:
        return false;
    }
}
