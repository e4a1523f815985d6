#pragma once

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickView>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtTest>
#include <functional>
#include <memory>

// The items of a shown Qt Quick view, by object name, for view tests.

// The first item named `name` at or below `root`, depth first.
inline QQuickItem* find(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = find(child, name))
            return found;
    return nullptr;
}

// Every visible item named `name` at or below `root`.
inline QList<QQuickItem*> findAll(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> out;
    if (root->objectName() == name && root->isVisible())
        out.append(root);
    for (QQuickItem* child : root->childItems())
        out += findAll(child, name);
    return out;
}

inline bool shown(QQuickItem* root, const QString& name)
{
    QQuickItem* item = find(root, name);
    return item && item->isVisible();
}

// The focus ring named "focusRing" inside `control` shows and covers it once Tab gives it focus,
// goes once `elsewhere` takes focus, and stays hidden when the mouse gives the control focus.
// `whileRinging` runs while it shows (a picture, say).
inline void checkKeyboardRing(QQuickItem* control, QQuickItem* elsewhere,
                              const std::function<void()>& whileRinging = {})
{
    QVERIFY(control && elsewhere);
    QQuickItem* ring = find(control, QStringLiteral("focusRing"));
    QVERIFY(ring);
    QVERIFY(!ring->isVisible());
    control->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ring->isVisible());
    const QRectF around = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    QVERIFY(around.contains(control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))));
    if (whileRinging)
        whileRinging();
    elsewhere->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!ring->isVisible());
    control->forceActiveFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(control->hasActiveFocus());
    QVERIFY(!ring->isVisible());
}

// A left click at the item's centre.
inline void click(QQuickWindow& view, QQuickItem* item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
}

// A view of the QML text `qml`, written as Host.qml into `folder`, with the
// modules of the build and `initial` properties; null (after warning the
// errors) when it does not load.
inline std::unique_ptr<QQuickView> hostView(const QString& folder, const char* qml, const QVariantMap& initial = {})
{
    QFile host(folder + QStringLiteral("/Host.qml"));
    if (!host.open(QIODevice::WriteOnly))
        qFatal("no host file");
    host.write(qml);
    host.close();
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties(initial);
    view->setSource(QUrl::fromLocalFile(host.fileName()));
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& e : view->errors())
            qWarning("%s", qPrintable(e.toString()));
        return nullptr;
    }
    return view;
}

// Saves the window as `folder`/`name`.png.
inline void saveShot(QQuickWindow& view, const QString& folder, const QString& name)
{
    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QVERIFY(image.save(file));
    qInfo("saved %s", qPrintable(file));
}
