// Renders every kit component offscreen in light and dark and saves the
// pictures (GALLERY_OUT/gallery-light.png, gallery-dark.png).
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference: it pulls the plugin into the executable,
// and without it the engine could not resolve the kit's import.
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

class Gallery : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void render()
    {
        QFETCH(bool, dark);
        // Declared before the view, so it outlives the engine whose warnings the lambda below
        // appends to it. It is checked after the grab, so warnings raised while loading, during
        // the wait or while painting all fail the run.
        QStringList problems;
        QQuickView view;
        connect(view.engine(), &QQmlEngine::warnings, this, [&](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors)
                problems.append(e.toString());
        });
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties are applied while the root object is created, so they have to be set
        // before setSource().
        view.setInitialProperties({{QStringLiteral("dark"), dark}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(GALLERY_QML)));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(400); // file icons load off the main thread
        const QImage image = view.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The page is drawn in the palette's window colour for the scheme.
        const QColor corner = image.pixelColor(2, 2);
        // Lightness runs from 0 to 255, and the gap between the two limits catches a page that
        // ignored the scheme.
        QVERIFY2(dark ? corner.lightness() < 60 : corner.lightness() > 230, qPrintable(corner.name()));
        QDir().mkpath(QStringLiteral(GALLERY_OUT));
        const QString file = QStringLiteral(GALLERY_OUT) + (dark ? "/gallery-dark.png" : "/gallery-light.png");
        QVERIFY(image.save(file));
        qInfo("saved %s", qPrintable(file));
    }
};

QTEST_MAIN(Gallery)
#include "tst_gallery.moc"
