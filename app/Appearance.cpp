/*
 * Chooses between a light and a dark palette for the whole application and installs it. Three
 * inputs meet in update(): the mode set by apply(), the desktop's colour scheme from the settings
 * portal, and the darkness of the palette found at startup. The portal is both asked once and
 * listened to, and both answers go through schemeFrom() and setDesktopScheme().
 */
#include "Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQmlEngine>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNs = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants.
int schemeFrom(QVariant v) {
    // Peels one layer per turn: a value 1 wrapped twice takes two turns and comes out as a plain
    // 1.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    // Values that are not numbers or are above 2 count as 0, no preference; 3 gives 0, for
    // example.
    return ok && scheme <= 2 ? int(scheme) : 0;
}

} // namespace

Appearance &Appearance::shared() {
    // Created on first use and kept for the life of the process. The constructor reads the
    // application palette, so the QGuiApplication must exist by then.
    static Appearance *instance = new Appearance(true);
    return *instance;
}

Appearance *Appearance::create(QQmlEngine *, QJSEngine *) {
    // Without this the QML engine could take ownership and delete the shared object.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

Appearance::Appearance(bool watchPortal, QObject *parent) : QObject(parent) {
    // Read before update() installs a palette of its own, since afterwards it would no longer tell
    // the desktop's colours.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    m_fallbackDark = window.lightnessF() < 0.5;
    m_dark = m_fallbackDark;
    if (watchPortal) {
        // Subscribed before asking, so a change made while the question is under way is not
        // missed. The slot is named by string and must keep this exact signature.
        QDBusConnection::sessionBus().connect(portalService, portalPath, portalSettings,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(portalSettingChanged(QDBusMessage)));
        askPortal();
    }
}

void Appearance::askPortal() {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings,
                                                       QStringLiteral("Read"));
    call << appearanceNs << schemeKey;
    // Asynchronous, so startup does not wait for the portal; after 2000 ms the call ends as an
    // error.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QVariant> reply = *w;
        // On an error the scheme stays as it is, and the startup palette keeps deciding in system
        // mode.
        if (!reply.isError()) setDesktopScheme(schemeFrom(reply.value()));
        w->deleteLater();
    });
}

void Appearance::portalSettingChanged(const QDBusMessage &message) {
    const QList<QVariant> args = message.arguments();
    // The signal reports other settings as well, so namespace and key are both checked before the
    // value is used.
    if (args.size() == 3 && args[0].toString() == appearanceNs && args[1].toString() == schemeKey)
        setDesktopScheme(schemeFrom(args[2]));
}

void Appearance::apply(const QString &name) {
    // Any name other than "light" or "dark" means following the desktop.
    m_mode = name == QStringLiteral("light") || name == QStringLiteral("dark") ? name : QStringLiteral("system");
    update();
}

void Appearance::setDesktopScheme(int scheme) {
    m_desktopScheme = scheme;
    update();
}

// An explicit mode wins over the desktop, and the desktop over the startup palette. In system mode
// scheme 1 gives dark, 2 gives light and 0 leaves m_fallbackDark.
void Appearance::update() {
    bool dark = m_fallbackDark;
    if (m_mode == QStringLiteral("dark")) dark = true;
    else if (m_mode == QStringLiteral("light")) dark = false;
    else if (m_desktopScheme == 1) dark = true;
    else if (m_desktopScheme == 2) dark = false;
    // Installed before darkChanged goes out, so listeners already find the new palette.
    QGuiApplication::setPalette(dark ? darkPalette() : lightPalette());
    m_dark = dark;
    emit darkChanged();
}

// setColor() without a group sets the active, inactive and disabled colours alike.
QPalette Appearance::lightPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xf5, 0xf5, 0xf7));
    p.setColor(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1f));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf0, 0xf2));
    p.setColor(QPalette::Text, QColor(0x1d, 0x1d, 0x1f));
    p.setColor(QPalette::Button, QColor(0xe8, 0xe8, 0xed));
    p.setColor(QPalette::ButtonText, QColor(0x1d, 0x1d, 0x1f));
    p.setColor(QPalette::PlaceholderText, QColor(0x86, 0x86, 0x8b));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xeb));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, QColor(0x1d, 0x1d, 0x1f));
    p.setColor(QPalette::Link, QColor(0x2f, 0x6f, 0xeb));
    return p;
}

// Sets the same roles as lightPalette(); a role added to just one of them would not follow the
// mode.
QPalette Appearance::darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::Base, QColor(0x28, 0x28, 0x2b));
    p.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x33));
    p.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    p.setColor(QPalette::Highlight, QColor(0x4c, 0x8d, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::ToolTipText, QColor(0xf2, 0xf2, 0xf7));
    p.setColor(QPalette::Link, QColor(0x6c, 0xa8, 0xff));
    return p;
}
