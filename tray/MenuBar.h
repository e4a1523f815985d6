#pragma once

#include "MenuBarPanelModel.h"
#include "WatchRecords.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

class Engine;

// The tray item's controller: opens and closes the panel and its folder
// sub-pane, carries out the panel's commands, and files dropped files into a
// watched folder through the engine, one drop at a time in the order they
// were dropped. The windows themselves belong to the tray item, which follows
// the signals below. Main thread only.
class MenuBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the tray item's controller is made by the application")
    Q_PROPERTY(MenuBarPanelModel* model READ model CONSTANT)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY panelOpenChanged)
    // What the user should know after the icon was turned off; "" for nothing.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    struct Timing {
        std::chrono::milliseconds poll{250};                           // between two status requests
        std::chrono::milliseconds pollLimit{std::chrono::minutes(30)}; // one stage of a drop at most
        std::chrono::milliseconds hold{4000};                          // a drop's last line stays this long
        std::chrono::milliseconds hoverDwell{180};                     // pointer on "Watched folders"
        std::chrono::milliseconds dragDwell{300};                      // a drag over "Watched folders"
        std::chrono::milliseconds grace{320};                          // pointer out of both panes
    };

    MenuBar(Engine& engine, MenuBarPanelModel& panel, QObject* parent = nullptr);
    static MenuBar& shared();

    MenuBarPanelModel* model() const { return &panel_; }
    void setTiming(const Timing& timing) { timing_ = timing; }

    // Supplied by the application and the tray item.
    std::function<void()> openMainWindow;
    std::function<void()> quitApplication;
    std::function<void()> hideIcon;

    bool panelOpen() const { return panelOpen_; }
    QString notice() const { return notice_; }
    Q_INVOKABLE void clearNotice();

    // The icon was clicked.
    Q_INVOKABLE void togglePanel();
    void showRoot();
    Q_INVOKABLE void showSubpane();
    Q_INVOKABLE void closeSubpane();
    Q_INVOKABLE void closeAll();
    // A key pressed while the panel is open; true when it was used.
    Q_INVOKABLE bool handleKey(int key);

    // The panel's rows.
    Q_INVOKABLE void openWindow();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void turnOffIcon();
    Q_INVOKABLE void discloseHover(bool inside);
    Q_INVOKABLE void discloseDragTargeted(bool targeted);
    Q_INVOKABLE void discloseClicked();
    Q_INVOKABLE void paneHover(bool inside);

    // Files dropped on the "Watched folders" row go to the first folder that
    // is enabled and present; false when there is none (the drop is refused).
    Q_INVOKABLE bool dropOnDisclose(const QList<QUrl>& urls);
    // Files dropped on a folder's row go to that folder.
    Q_INVOKABLE void dropOnFolder(const QString& path, const QList<QUrl>& urls);
    // Starts filing `urls` (local files only) into `folder` and returns.
    void handleDrop(const WatchFolder& folder, const QList<QUrl>& urls);
    // Drops accepted and not yet filed, the one being filed among them.
    int dropsPending() const { return int(queue_.size()) + (filing_ ? 1 : 0); }

    // Pauses (false) or resumes (true) a folder, then reloads the list.
    QCoro::Task<> setEnabled(QString path, bool enabled);
    Q_INVOKABLE void startSetEnabled(const QString& path, bool enabled);

    QCoro::Task<> turnOff();

signals:
    void panelOpenChanged();
    void noticeChanged();
    // For the tray item: show the panel (activating the application or not),
    // show or close the sub-pane, close everything.
    void rootShowRequested(bool activating);
    void subpaneShowRequested();
    void subpaneCloseRequested();
    void closeAllRequested();
    // Every accepted drop has been filed or has failed.
    void dropsDone();

private:
    struct Drop {
        WatchFolder folder;
        QStringList paths;
    };
    QCoro::Task<> drain();
    QCoro::Task<> file(Drop drop);
    QCoro::Task<QJsonObject> pollMenu(QJsonObject params, QStringList finals, QString working);
    QCoro::Task<> refreshFolders();
    void holdLine(const QString& path);
    void dwell(std::chrono::milliseconds delay, std::function<void()> action);
    void cancelDwell();
    void setNotice(const QString& notice);

    Engine& engine_;
    MenuBarPanelModel& panel_;
    Timing timing_;
    bool panelOpen_ = false;
    QString notice_;
    QList<Drop> queue_;
    bool filing_ = false;
    QTimer dwell_;
    std::function<void()> dwellAction_;
    QTimer grace_;
};
