/*
 * Decides between a dark and a light palette and applies it to the whole application. The choice
 * rests on the mode given to apply(), the desktop's colour scheme from the portal, and the palette
 * found at start-up. Both the portal's reply to the first question and its later change signals go
 * through schemeFrom and setDesktopScheme, and update() then weighs the three again.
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
int schemeFrom(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    return ok && scheme <= 2 ? int(scheme) : 0;
}

} // namespace

Appearance& Appearance::shared()
{
    // The first call runs the constructor, which reads the application's palette, so the
    // application object should exist by then.
    static Appearance* instance = new Appearance(true);
    return *instance;
}

Appearance* Appearance::create(QQmlEngine*, QJSEngine*)
{
    // Without this the QML engine would take ownership of the returned object and could delete the
    // instance C++ code still uses.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

Appearance::Appearance(bool watchPortal, QObject* parent) : QObject(parent)
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Sampled before update() first replaces the application palette; read later, it would reflect
    // this class's own choice instead of the system's.
    fallbackDark_ = window.lightnessF() < 0.5;
    dark_ = fallbackDark_;
    if (watchPortal) {
        // Subscribing before asking means a change made while the question is under way is still
        // heard. With watchPortal false neither happens, and the scheme stays as it was
        // initialised.
        QDBusConnection::sessionBus().connect(portalService, portalPath, portalSettings,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(portalSettingChanged(QDBusMessage)));
        askPortal();
    }
}

void Appearance::askPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings,
                                                       QStringLiteral("Read"));
    call << appearanceNs << schemeKey;
    // The call is asynchronous, so start-up does not block on the portal; it gives up after 2000
    // milliseconds. On an error or timeout the scheme is left alone and the fallback can still
    // apply.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError())
            setDesktopScheme(schemeFrom(reply.value()));
        w->deleteLater();
    });
}

void Appearance::portalSettingChanged(const QDBusMessage& message)
{
    // The signal covers every portal setting, so the namespace and key are matched before the
    // third argument is read as the scheme.
    const QList<QVariant> args = message.arguments();
    if (args.size() == 3 && args[0].toString() == appearanceNs && args[1].toString() == schemeKey)
        setDesktopScheme(schemeFrom(args[2]));
}

void Appearance::apply(const QString& name)
{
    // Any name other than "light" or "dark", the empty string included, becomes "system".
    mode_ = name == QStringLiteral("light") || name == QStringLiteral("dark") ? name : QStringLiteral("system");
    update();
}

void Appearance::setDesktopScheme(int scheme)
{
    desktopScheme_ = scheme;
    update();
}

void Appearance::update()
{
    // An explicit mode wins over the desktop, and the desktop over the fallback. With mode "light"
    // and scheme 1 the result is light; with "system" and scheme 0 it is fallbackDark_.
    bool dark = fallbackDark_;
    if (mode_ == QStringLiteral("dark"))
        dark = true;
    else if (mode_ == QStringLiteral("light"))
        dark = false;
    else if (desktopScheme_ == 1)
        dark = true;
    else if (desktopScheme_ == 2)
        dark = false;
    // The palette and dark_ are both set before the signal, so its handlers see the new state. The
    // signal goes out on each update, even when dark_ keeps its value.
    QGuiApplication::setPalette(dark ? darkPalette() : lightPalette());
    dark_ = dark;
    emit darkChanged();
}

namespace {

// The window, surface and text colours are Brand's (ui/Brand.qml:
// windowBackground, surface, primaryText), so Qt's controls sit on the same
// grounds as the application's own views. Every role is set for the active and
// inactive groups, and the disabled group is derived from them: roles left out
// would keep the default light palette's colours, which some controls (the
// file dialog's crumbs, frames, dividers) draw with.
struct Scheme {
    // Two colours serve twice: placeholder is also the disabled text colour, and button the
    // disabled highlight.
    QColor window, base, alternateBase, text, button, placeholder, highlight, tooltip, link;
};

QPalette paletteOf(const Scheme& s)
{
    // This constructor derives the shades not set below, such as Light, Mid and Dark, from the
    // button and window colours.
    QPalette p(s.button, s.window);
    const auto both = [&p](QPalette::ColorRole role, const QColor& c) {
        p.setColor(QPalette::Active, role, c);
        p.setColor(QPalette::Inactive, role, c);
    };
    both(QPalette::Window, s.window);
    both(QPalette::WindowText, s.text);
    both(QPalette::Base, s.base);
    both(QPalette::AlternateBase, s.alternateBase);
    both(QPalette::Text, s.text);
    both(QPalette::Button, s.button);
    both(QPalette::ButtonText, s.text);
    // Contrast follows the window's lightness: 0x1e1f22 is about 0.13 and gets white, 0xfbfaf7
    // about 0.98 and gets black.
    both(QPalette::BrightText, s.window.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(Qt::black));
    both(QPalette::PlaceholderText, s.placeholder);
    both(QPalette::Highlight, s.highlight);
    both(QPalette::HighlightedText, Qt::white);
    both(QPalette::ToolTipBase, s.tooltip);
    both(QPalette::ToolTipText, s.text);
    both(QPalette::Link, s.link);
    both(QPalette::LinkVisited, s.link);
    // Copies from the active group, so it has to come after the calls above that fill it.
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, s.placeholder);
    p.setColor(QPalette::Disabled, QPalette::Highlight, s.button);
    return p;
}

} // namespace

QPalette Appearance::lightPalette()
{
    // Values fill Scheme by position, so reordering its fields would silently swap colours here
    // and in darkPalette().
    return paletteOf({QColor(0xfb, 0xfa, 0xf7), Qt::white, QColor(0xf4, 0xf3, 0xef), QColor(0x1d, 0x1d, 0x1f),
                      QColor(0xe8, 0xe8, 0xed), QColor(0x86, 0x86, 0x8b), QColor(0x2f, 0x6f, 0xeb), Qt::white,
                      QColor(0x2f, 0x6f, 0xeb)});
}

QPalette Appearance::darkPalette()
{
    // The link is lighter than the highlight here, whereas the light palette uses one blue for
    // both.
    return paletteOf({QColor(0x1e, 0x1f, 0x22), QColor(0x31, 0x31, 0x35), QColor(0x38, 0x38, 0x3c),
                      QColor(0xf2, 0xf2, 0xf7), QColor(0x3a, 0x3a, 0x3c), QColor(0x8e, 0x8e, 0x93),
                      QColor(0x4c, 0x8d, 0xff), QColor(0x2c, 0x2c, 0x2e), QColor(0x6c, 0xa8, 0xff)});
}
