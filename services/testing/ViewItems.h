#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtTest>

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

// A left click at the item's centre.
inline void click(QQuickWindow& view, QQuickItem* item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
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
