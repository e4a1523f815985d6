#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class QJsonObject;

// A read-only page the engine writes: the privacy page or the open source
// notices, by the method it asks.
class PrivacyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString endpoint READ endpoint WRITE setEndpoint NOTIFY endpointChanged)
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(QString lede READ lede NOTIFY pageChanged)
    // [{heading, paragraphs: [text], items: [{title, body, mono, reveal}]}]
    Q_PROPERTY(QVariantList sections READ sections NOTIFY pageChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
public:
    explicit PrivacyModel(QObject* parent = nullptr);
    explicit PrivacyModel(Engine& engine, QObject* parent = nullptr);

    QString endpoint() const { return endpoint_; }
    void setEndpoint(const QString& endpoint);
    QString title() const { return title_; }
    QString lede() const { return lede_; }
    QVariantList sections() const { return sections_; }
    QString failure() const { return failure_; }

    // The page as the engine sent it, every list taken whole or not at all.
    static QVariantList sectionsFrom(const QJsonObject& result);

    Q_INVOKABLE void load() { loadTask(); }
    QCoro::Task<> loadTask();
    // Shows a path of the page selected in the file manager ("~" is the home folder).
    Q_INVOKABLE static void reveal(const QString& path);
    static QString expandedPath(const QString& path);

signals:
    void endpointChanged();
    void pageChanged();
    void failureChanged();

private:
    Engine& engine_;
    QString endpoint_ = QStringLiteral("privacy_page");
    QString title_;
    QString lede_;
    QVariantList sections_;
    QString failure_;
};
