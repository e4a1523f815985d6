#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class MenuBar;
class QJSEngine;
class QQmlEngine;
class QQuickView;
class QSystemTrayIcon;
class QWindow;

// The tray item: the icon in the desktop's system tray and the two frameless
// windows of its panel and folder sub-pane, placed from the icon (or the
// pointer) and kept on the screen. It follows the controller's requests; the
// controller decides. Where the desktop has no tray, the icon is absent and
// `absentReason` says why. Main thread only.
class TrayItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString absentReason READ absentReason NOTIFY availableChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    static TrayItem& shared();
    static TrayItem* create(QQmlEngine*, QJSEngine*);
    explicit TrayItem(MenuBar& controller, QObject* parent = nullptr);
    ~TrayItem() override;

    // The panel's views are made in this engine (the application's, so that
    // they share its imports and singletons).
    void setQmlEngine(QQmlEngine* engine) { qml_ = engine; }

    bool available() const;
    QString absentReason() const;
    bool shown() const { return icon_ != nullptr; }

    // Shows the icon (once; a second call changes nothing) or removes it and
    // closes the windows.
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();

    // With DATEWRIGHT_MENU_PANEL=1, opens the panel at the top right of the
    // main window and keeps it open (for looking at it without a tray).
    void openForReview(QWindow* mainWindow);

    QSystemTrayIcon* icon() const { return icon_.get(); }
    QQuickView* panelView() const { return panel_.get(); }
    QQuickView* subpaneView() const { return subpane_.get(); }

    // A folder with a clock, cut out of it, in the tray's size.
    static QIcon iconImage();

signals:
    void shownChanged();
    void availableChanged();

private:
    void showPanel();
    void showSubpane();
    void closeSubpane();
    void closeAll();
    QQuickView* view(std::unique_ptr<QQuickView>& slot, const char* qmlFile, bool takesFocus);
    QRect screenAround(const QRect& anchor) const;

    MenuBar& controller_;
    QQmlEngine* qml_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QQuickView> panel_;
    std::unique_ptr<QQuickView> subpane_;
    QRect anchor_; // where the panel last opened from
    QPointer<QWindow> reviewAnchor_;
    bool watchingFocus_ = false;
    QElapsedTimer sinceFocusClose_;
};
