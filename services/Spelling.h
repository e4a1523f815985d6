#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class QQmlEngine;
class QJSEngine;

// American spelling of the engine's British texts, when the language setting
// asks for it. The word map comes from `settings_state`. Text inside braces
// ("{placeholder}") is never rewritten.
class Spelling : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Spelling& shared();
    static Spelling* create(QQmlEngine*, QJSEngine*);
    explicit Spelling(Engine& engine, QObject* parent = nullptr);

    // Returns once a load has completed, successfully or not; concurrent
    // callers share one request.
    QCoro::Task<> ensureLoaded();
    // Forgets the loaded state and loads again.
    QCoro::Task<> reload();

    Q_INVOKABLE QString spell(const QString& text) const;

    // One whole-word, case-insensitive replacement; the first letter's case
    // is carried over. Matches inside braces are left alone.
    static QString replaceWord(const QString& text, const QString& word, const QString& replacement);

    bool loaded() const;
    bool american() const;

signals:
    void loadFinished();

private:
    QCoro::Task<> load();

    Engine& engine_;
    mutable QMutex lock_;
    QHash<QString, QString> map_;
    bool american_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    quint64 generation_ = 0;
};
