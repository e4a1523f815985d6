/*
 * Runs two Qt Test classes in one program: one checks how Appearance turns a chosen name and the
 * desktop's scheme into a palette, the other how LoginItem keeps its state in an autostart entry.
 * The desktop's scheme arrives either through a direct setDesktopScheme() call or over D-Bus from
 * a fake portal. The palette belongs to the whole application, so what one test applies is still
 * there when the next begins. The login tests share one temporary config folder, which has to be
 * in the environment before the first entry is written.
 */
#include "Appearance.h"
#include "LoginItem.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The desktop portal's settings, answering color-scheme with `scheme`.
class FakePortal : public QDBusVirtualObject {
public:
    // Must stay an unsigned int: handleMessage wraps it as it is, and the portal's color-scheme is
    // a D-Bus uint32.
    uint scheme = 1;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt D-Bus that the message was not handled, and the caller then
        // gets an error reply.
        if (message.member() != QStringLiteral("Read"))
            return false;
        // Read wraps its value twice, so a scheme of 1 travels as a variant holding a variant
        // holding uint 1.
        const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }
};

} // namespace

// paletteIsDark() judges by the window colour's lightness, below 0.5 being dark, so the exact
// colours of either palette can change without breaking a test.
class TestAppearance : public QObject {
    Q_OBJECT

    static bool paletteIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }

private slots:
    // The rows for "dark" and "light" give the desktop the opposite scheme, so a pass shows that
    // the name wins. Case matters: "Dark" with desktop scheme 2 comes out light, like an unknown
    // name.
    void applyChoosesThePalette_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("desktopScheme"); // portal: 0 none, 1 dark, 2 light
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << "dark" << 2 << true;
        QTest::newRow("light") << "light" << 1 << false;
        QTest::newRow("system, desktop dark") << "system" << 1 << true;
        QTest::newRow("system, desktop light") << "system" << 2 << false;
        QTest::newRow("Dark follows the desktop") << "Dark" << 2 << false;
        QTest::newRow("unknown follows the desktop") << "sepia" << 1 << true;
    }
    void applyChoosesThePalette()
    {
        QFETCH(QString, name);
        QFETCH(int, desktopScheme);
        QFETCH(bool, dark);
        Appearance appearance(false);
        appearance.setDesktopScheme(desktopScheme);
        // Created after setDesktopScheme(), so only signals sent from apply() onwards are counted.
        QSignalSpy changed(&appearance, &Appearance::darkChanged);
        appearance.apply(name);
        QCOMPARE(appearance.dark(), dark);
        QCOMPARE(paletteIsDark(), dark);
        QVERIFY(changed.count() >= 1);
    }

    // No scheme is set at first, so "system" has to go by the palette put in place just before
    // each object is made.
    void withoutADesktopPreferenceThePlatformPaletteDecides()
    {
        QGuiApplication::setPalette(Appearance::darkPalette());
        Appearance fromDark(false);
        fromDark.apply(QStringLiteral("system"));
        QVERIFY(fromDark.dark());
        QGuiApplication::setPalette(Appearance::lightPalette());
        Appearance fromLight(false);
        fromLight.apply(QStringLiteral("system"));
        QVERIFY(!fromLight.dark());
        // The desktop changing its scheme later is followed.
        fromLight.setDesktopScheme(1);
        QVERIFY(fromLight.dark());
    }

    void systemFollowsTheDesktopPortal()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        // The portal on a connection of its own, as a separate process would be.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY(bus.isConnected());
        FakePortal portal;
        // The object is registered before the name, so a caller that finds the service can already
        // read from it.
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal));
        // Registration fails if another process owns the name, so this test needs a session bus
        // without a running portal.
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        // Starting from light means that the dark result below has to come from the portal's
        // scheme of 1.
        QGuiApplication::setPalette(Appearance::lightPalette());

        Appearance appearance(true);
        appearance.apply(QStringLiteral("system"));
        // The portal's answer arrives through the event loop, so the state is polled until it
        // turns dark or the time runs out.
        QTRY_VERIFY(appearance.dark());
        QVERIFY(paletteIsDark());

        // The portal announces a change to light.
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        // The arguments are namespace, key and value. The value sits in one variant here, not in
        // two as in the reply to Read.
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(2))));
        QVERIFY(bus.send(changed));
        QTRY_VERIFY(!appearance.dark());
        // A chosen appearance wins over the desktop.
        appearance.apply(QStringLiteral("dark"));
        // The desktop last announced 2, light, so dark can only come from the chosen name.
        QVERIFY(appearance.dark());

        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
};

// The tests run in the order they are declared and use the same entry path, so each one ends with
// the entry switched off.
class TestLoginItem : public QObject {
    Q_OBJECT
    QTemporaryDir config;

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // A failure in initTestCase skips the other tests, so nothing is written if the path still
        // lies outside the temporary folder.
        QVERIFY(LoginItem::entryPath().startsWith(config.path()));
    }

    void switchingOnWritesAnAutostartEntry()
    {
        LoginItem item(QCoreApplication::applicationFilePath());
        QVERIFY(!item.enabled());
        item.setEnabled(true);
        QVERIFY(item.enabled());
        QVERIFY(!item.needsApproval());
        QCOMPARE(item.failure(), QString());
        QFile entry(LoginItem::entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        // The quotes keep a program path with spaces together as one argument.
        QVERIFY(text.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));

        // A second object reads the state from the entry.
        LoginItem again(QCoreApplication::applicationFilePath());
        QVERIFY(again.enabled());

        item.setEnabled(false);
        QVERIFY(!item.enabled());
        QVERIFY(!QFile::exists(LoginItem::entryPath()));
    }

    // The entry path is the same for both objects, so an existing file is not enough: its program
    // must match too.
    void anEntryForAnotherProgramDoesNotCount()
    {
        LoginItem other(QStringLiteral("/usr/bin/true"));
        other.setEnabled(true);
        LoginItem item(QCoreApplication::applicationFilePath());
        QVERIFY(!item.enabled());
        other.setEnabled(false);
    }

    // refresh() keeps the failure text, and the next successful setEnabled() clears it.
    void failureStaysUntilTheNextChange()
    {
        // The autostart folder is a file: the entry cannot be written.
        QVERIFY(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoginItem item(QCoreApplication::applicationFilePath());
        item.setEnabled(true);
        QVERIFY(!item.enabled());
        QVERIFY(!item.failure().isEmpty());
        item.refresh();
        QVERIFY(!item.failure().isEmpty());
        // With the file out of the way the folder can be created again, so the same object
        // recovers.
        QVERIFY(QFile::remove(blocker.fileName()));
        item.setEnabled(true);
        QCOMPARE(item.failure(), QString());
        QVERIFY(item.enabled());
        item.setEnabled(false);
    }
};

// Each qExec() returns its number of failures, and OR-ing them gives a non-zero status if either
// class failed. The result is no count: 1 and 2 give 3, but 1 and 1 give 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    TestAppearance appearance;
    status |= QTest::qExec(&appearance, argc, argv);
    TestLoginItem login;
    status |= QTest::qExec(&login, argc, argv);
    return status;
}

#include "tst_appearance.moc"
