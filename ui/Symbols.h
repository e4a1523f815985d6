#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Maps the interface's symbol names (dotted names such as "star.fill") to the
// bundled SVG icons. A name without an icon of its own gets a neutral one.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Symbols(QObject* parent = nullptr) : QObject(parent) {}

    // The bundled icon file's base name for a symbol name; the neutral icon
    // for an unknown or empty name.
    static QString iconName(const QString& symbol);
    static bool isMapped(const QString& symbol);
    static QStringList symbolNames();
    static QString neutralIcon();

    // "qrc:/..." address of the SVG for a symbol name.
    Q_INVOKABLE static QString source(const QString& symbol);
};
