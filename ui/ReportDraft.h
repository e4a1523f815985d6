#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class Engine;

// The texts of a problem report, built from the engine's draft payload and the
// user's own sentence. The payload is read, never changed.
namespace Report {
QString supportAddress();
QStringList summaryLines(const QJsonObject& payload);
// The sentence that opens the mail: as typed, or a placeholder when blank.
QString sentence(const QString& account);
QString mailSubject(const QJsonObject& payload);
QString mailBody(const QJsonObject& payload, const QString& account);
// Percent-encodes everything but letters, digits and !$'()*,-./:;@_~.
QByteArray encode(const QString& text);
QString mailLink(const QString& address, const QJsonObject& payload, const QString& account);
// The saved file: every key of the payload plus `account`, keys sorted.
QByteArray fileBytes(const QJsonObject& payload, const QString& account);
// "Datewright report 2026-12-31.json" for the given UTC date.
QString proposedName(QDate utcDate);
} // namespace Report

// One problem report on screen: asks the engine for a draft, holds the user's
// sentence and the outcome of the last action. Lives as long as its view.
class ReportDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(QStringList summary READ summary NOTIFY stateChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString message READ message NOTIFY outcomeChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY outcomeChanged)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    Q_PROPERTY(QUrl proposedFile READ proposedFile CONSTANT)
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit ReportDraft(QObject* parent = nullptr);

    QString pane() const { return pane_; }
    void setPane(const QString& pane);
    bool loading() const { return loading_; }
    bool ready() const { return payload_.has_value(); }
    QJsonObject payload() const { return payload_.value_or(QJsonObject{}); }
    QStringList summary() const;
    QString account() const { return account_; }
    void setAccount(const QString& account);
    QString message() const { return message_; }
    QString failure() const { return failure_; }
    QString supportAddress() const { return Report::supportAddress(); }
    // Today's report name in the documents folder, as the save panel proposes it.
    QUrl proposedFile() const;

    void setEngine(Engine* engine) { engine_ = engine; }
    // The engine of drafts that were given none: the shared link unless set
    // (a view test sets its scripted one).
    static void setDefaultEngine(Engine* engine);
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

    Q_INVOKABLE void load() { loadTask(); }
    Q_INVOKABLE void email();
    Q_INVOKABLE void saveTo(const QUrl& file) { saveTask(file.toLocalFile()); }
    Q_INVOKABLE void notNow();

    QCoro::Task<> loadTask();
    QCoro::Task<> saveTask(QString path);

signals:
    void paneChanged();
    void stateChanged();
    void accountChanged();
    void outcomeChanged();

private:
    Engine& engine();
    void setOutcome(QString message, QString failure);

    QString pane_;
    Engine* engine_ = nullptr;
    UrlOpener opener_;
    bool loading_ = false;
    std::optional<QJsonObject> payload_;
    QString account_;
    QString message_;
    QString failure_;
};
