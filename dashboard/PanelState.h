#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Which panel of the home pane's pills is open, how it got there, and the
// keyboard row inside it. Hover opens after a dwell, or at once when another
// panel is open; leaving the block closes after a pause.
class PanelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int openPanel READ openPanel NOTIFY openPanelChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool openedByHover READ openedByHover NOTIFY openPanelChanged)
public:
    enum Panel { None = -1, Auto, RecentTasks, PdfTools, AiTools, RecentActivity };
    Q_ENUM(Panel)

    explicit PanelState(QObject* parent = nullptr);

    int openPanel() const { return open_; }
    int highlighted() const { return highlighted_; }
    bool openedByHover() const { return byHover_; }
    // The dwell before a hover opens and the pause before a close, in ms.
    void setDelays(int openMs, int closeMs);

    // A click on a pill: opens it, pins one hover opened, or closes it.
    Q_INVOKABLE void toggle(int panel);
    // The pointer enters a pill.
    Q_INVOKABLE void enterPill(int panel);
    // The pointer leaves a pill: a pending open is dropped.
    Q_INVOKABLE void leavePill();
    // The pointer leaves the pills-and-panel block / comes back into it.
    Q_INVOKABLE void scheduleClose();
    Q_INVOKABLE void cancelClose();
    // Escape, or a task chosen: no panel, nothing pending.
    Q_INVOKABLE void close();
    // Up and down move the row (wrapping), Return activates it. False when
    // the key is not for the panel: none open, no rows, Return without a row.
    Q_INVOKABLE bool key(int key, int rows);

signals:
    void openPanelChanged();
    void highlightedChanged();
    void activate(int panel, int row);

private:
    void setOpen(int panel, bool byHover);
    void setHighlighted(int row);

    int open_ = None;
    int highlighted_ = -1;
    bool byHover_ = false;
    int pendingOpen_ = None;
    QTimer openTimer_;
    QTimer closeTimer_;
};
