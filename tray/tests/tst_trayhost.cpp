// The tray item in a real system tray: run by tray_test.sh inside Xvfb with a
// tray host. The icon must appear in the tray, and a click on it (through the
// X server, as a user's) must open the panel beside it.
#include "MenuBar.h"
#include "MenuBarPanelModel.h"
#include "ScriptedTransport.h"
#include "TrayItem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QJsonArray>
#include <QProcess>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Datewright_TrayPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)

namespace {

// Where the X server has put the icon's window: an icon embedded in a tray
// may not know it itself.
QRect onScreen(QWidget* w)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w->winId())});
    info.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    const auto number = [&out](const QString& label) {
        const int at = out.indexOf(label);
        return at < 0 ? -1 : out.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    };
    return QRect(number(QStringLiteral("Absolute upper-left X:")), number(QStringLiteral("Absolute upper-left Y:")),
                 number(QStringLiteral("Width:")), number(QStringLiteral("Height:")));
}

// The widget that stands for the icon in an X tray.
QWidget* iconWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QSystemTrayIconSys"))
            return w;
    return nullptr;
}

bool clickAt(const QPoint& p)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT
private slots:
    void theIconAppearsAndAClickOpensThePanel()
    {
        const QString shots = qEnvironmentVariable("DATEWRIGHT_TRAY_SHOTS");
        if (shots.isEmpty())
            QSKIP("needs the session tray_test.sh makes: Xvfb with a tray host");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

        ScriptedEngine s;
        MenuBarPanelModel panel(nullptr);
        panel.setFolders(readWatchFolders({{"folders", QJsonArray{QJsonObject{{"path", "/home/ana/Downloads"},
                                                                              {"name", "Downloads"},
                                                                              {"home_relative", "~/Downloads"},
                                                                              {"exists", true},
                                                                              {"readable", true}},
                                                                  QJsonObject{{"path", "/home/ana/Scans"},
                                                                              {"name", "Scans"},
                                                                              {"home_relative", "~/Scans"},
                                                                              {"exists", true},
                                                                              {"enabled", false}}}}}));
        MenuBar bar(s.engine, panel);
        TrayItem tray(bar);
        QVERIFY(tray.available());
        QCOMPARE(tray.absentReason(), QString());
        tray.show();
        tray.show(); // one icon
        QVERIFY(tray.icon());
        QTRY_VERIFY_WITH_TIMEOUT(iconWidget() && iconWidget()->isVisible(), 10000);
        QRect icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = onScreen(iconWidget())).width() > 0 && icon.x() > 0, 10000);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(screen.contains(icon), qPrintable(QStringLiteral("icon at %1,%2").arg(icon.x()).arg(icon.y())));

        QSignalSpy activated(tray.icon(), &QSystemTrayIcon::activated);
        // A tray host may still be laying its icons out on a busy machine: click
        // where the icon is now, and again where it has moved to if nothing came.
        for (int attempt = 0; attempt < 5 && activated.isEmpty(); ++attempt) {
            QRect before;
            QTRY_VERIFY_WITH_TIMEOUT((before = onScreen(iconWidget())).width() > 0 && before.x() > 0, 10000);
            QTest::qWait(150);
            icon = onScreen(iconWidget());
            if (icon != before)
                continue;
            QVERIFY(screen.contains(icon));
            QVERIFY(clickAt(icon.center()));
            activated.wait(2000);
        }
        QVERIFY2(!activated.isEmpty(), qPrintable(QStringLiteral("no click reached the icon at %1,%2 %3x%4")
                                                      .arg(icon.x())
                                                      .arg(icon.y())
                                                      .arg(icon.width())
                                                      .arg(icon.height())));
        QTRY_VERIFY_WITH_TIMEOUT(tray.panelView() && tray.panelView()->isExposed(), 10000);
        QVERIFY(bar.panelOpen());
        // Beside the icon: below the top bar, on the screen, no farther from the icon than it must be.
        const QRect placed = tray.panelView()->geometry();
        QVERIFY(screen.contains(placed));
        QVERIFY(placed.top() > icon.bottom());
        QVERIFY(placed.top() - icon.bottom() < 20);
        QVERIFY(placed.left() <= icon.right() && placed.right() >= icon.left());
        QTest::qWait(200);
        QCOMPARE(QProcess::execute(QStringLiteral("import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"), shots + "/tray-open.png"}),
                 0);

        // A click on "Watched folders" opens the sub-pane to the left of the panel.
        QTRY_VERIFY(!panel.discloseFrame().isNull());
        const QPoint row = placed.topLeft() + panel.discloseFrame().center().toPoint();
        QVERIFY(clickAt(row));
        QTRY_VERIFY_WITH_TIMEOUT(tray.subpaneView() && tray.subpaneView()->isExposed(), 10000);
        QVERIFY(panel.subpaneOpen());
        const QRect sub = tray.subpaneView()->geometry();
        QVERIFY(screen.contains(sub));
        QVERIFY(sub.right() < placed.left());
        QTest::qWait(200);
        QCOMPARE(QProcess::execute(QStringLiteral("import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"), shots + "/tray-subpane.png"}),
                 0);
        // Escape closes the sub-pane first, then the panel.
        QTRY_VERIFY_WITH_TIMEOUT(tray.panelView()->isActive(), 5000);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!tray.subpaneView()->isVisible(), 5000);
        QVERIFY(tray.panelView()->isVisible());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!tray.panelView()->isVisible(), 5000);
        QTest::qWait(600);
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(tray.panelView()->isVisible(), 10000);

        // A second click on the icon closes the panel; a third opens it again.
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(!tray.panelView()->isVisible(), 10000);
        QVERIFY(!bar.panelOpen());
        QTest::qWait(600); // a new click, not the same one seen twice
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(tray.panelView()->isVisible(), 10000);

        // Hiding the icon closes the panel and takes the icon out of the tray.
        tray.hide();
        QVERIFY(!tray.icon());
        QVERIFY(!tray.panelView()->isVisible());
        QVERIFY(!bar.panelOpen());
    }
};

QTEST_MAIN(TestTrayHost)
#include "tst_trayhost.moc"
