#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The application's light or dark palette. "light" and "dark" choose one;
// anything else follows the desktop's colour scheme: the XDG desktop portal's
// org.freedesktop.appearance color-scheme, else the lightness of the palette
// the platform gave the application.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY darkChanged)
public:
    static Appearance& shared();
    static Appearance* create(QQmlEngine*, QJSEngine*);
    // `watchPortal`: ask the portal and follow its changes (off in tests).
    // No default constructor: QML then takes the instance from create().
    explicit Appearance(bool watchPortal, QObject* parent = nullptr);

    Q_INVOKABLE void apply(const QString& name);

    bool dark() const { return dark_; }
    QString mode() const { return mode_; }

    // The desktop's scheme as the portal gives it: 0 no preference, 1 dark, 2 light.
    void setDesktopScheme(int scheme);

    static QPalette lightPalette();
    static QPalette darkPalette();

signals:
    void darkChanged();

private slots:
    void portalSettingChanged(const QDBusMessage& message);

private:
    void update();
    void askPortal();

    QString mode_ = QStringLiteral("system");
    int desktopScheme_ = 0;
    bool fallbackDark_ = false;
    bool dark_ = false;
};
