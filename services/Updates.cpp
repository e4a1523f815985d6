#include "Updates.h"

#include "AppConfig.h"
#include "AppLog.h"
#include "Engine.h"
#include "EngineError.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QVersionNumber>
#include <qcoro/qcorosignal.h>
#include <sodium.h>

namespace {

constexpr int dayMs = 24 * 60 * 60 * 1000;

std::optional<QByteArray> base64(const QString &text) {
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

bool verified(const QByteArray &message, const QString &signature, const QString &key) {
    const auto sig = base64(signature);
    const auto pk = base64(key);
    if (!sig || !pk || sig->size() != crypto_sign_BYTES || pk->size() != crypto_sign_PUBLICKEYBYTES) return false;
    if (sodium_init() < 0) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig->constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       qulonglong(message.size()),
                                       reinterpret_cast<const unsigned char *>(pk->constData())) == 0;
}

} // namespace

Updates &Updates::shared() {
    static Updates *instance = new Updates(Engine::shared(), QStringLiteral(DATEWRIGHT_VERSION));
    return *instance;
}

Updates *Updates::create(QQmlEngine *, QJSEngine *) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

Updates::Updates(Engine &engine, QString bundleVersion, QObject *parent)
    : Updates(engine, std::move(bundleVersion), QStringLiteral(DATEWRIGHT_UPDATE_FEED),
              QStringLiteral(DATEWRIGHT_UPDATE_KEY), parent) {}

Updates::Updates(Engine &engine, QString bundleVersion, QString feed, QString key, QObject *parent)
    : QObject(parent), m_engine(engine), m_bundleVersion(std::move(bundleVersion)),
      m_feed(feed.trimmed()), m_key(key.trimmed()) {}

QString Updates::version() const {
    if (!m_displayVersion.isEmpty()) return m_displayVersion;
    if (!m_bundleVersion.isEmpty()) return m_bundleVersion;
    return QStringLiteral("unknown");
}

QString Updates::whyNot() const {
    if (m_feed.isEmpty() && m_key.isEmpty())
        return QStringLiteral("This build has no update feed and no signing key, so it cannot check for updates.");
    if (m_feed.isEmpty()) return QStringLiteral("This build has no update feed set.");
    return QStringLiteral(
        "This build has no update signing key, so the updater would refuse any update it found.");
}

void Updates::setAutomatic(bool on) {
    if (m_automatic == on) return;
    m_automatic = on;
    if (m_daily) {
        if (on) m_daily->start();
        else m_daily->stop();
    }
    emit automaticChanged();
}

void Updates::start() {
    if (!configured() || m_started) return;
    m_started = true;
    m_network = new QNetworkAccessManager(this);
    m_daily = new QTimer(this);
    m_daily->setInterval(dayMs);
    connect(m_daily, &QTimer::timeout, this, [this] { check(); });
    if (m_automatic) {
        m_daily->start();
        check();
    }
}

void Updates::checkNow() {
    if (!m_started) {
        m_lastResult = whyNot();
        emit checked();
        return;
    }
    m_lastResult.clear();
    emit checked();
    check();
}

QByteArray Updates::signedMessage(const QString &version, const QString &url, const QString &notes) {
    return (version + QLatin1Char('\n') + url + QLatin1Char('\n') + notes).toUtf8();
}

QCoro::Task<> Updates::check() {
    if (!m_network || m_checking) co_return;
    m_checking = true;
    QPointer<Updates> self(this);
    QNetworkRequest request{QUrl(m_feed)};
    request.setTransferTimeout(20000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    reply->deleteLater();
    if (!self) co_return;
    m_checking = false;

    const auto finish = [this](const QString &text) {
        m_lastResult = text;
        emit checked();
    };
    if (reply->error() != QNetworkReply::NoError) {
        AppLog::write(QStringLiteral("Updates: the feed could not be read: ") + reply->errorString());
        finish(QStringLiteral("The update feed could not be read: %1").arg(reply->errorString()));
        co_return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue list = doc.object().value(QStringLiteral("releases"));
    QJsonObject newest;
    QVersionNumber newestVersion;
    for (const QJsonValue &v : list.toArray()) {
        const QJsonObject r = v.toObject();
        const QVersionNumber n = QVersionNumber::fromString(r.value(QStringLiteral("version")).toString());
        if (!n.isNull() && (newestVersion.isNull() || n > newestVersion)) {
            newest = r;
            newestVersion = n;
        }
    }
    if (newestVersion.isNull()) {
        finish(QStringLiteral("The update feed lists no release."));
        co_return;
    }
    const QString version = newest.value(QStringLiteral("version")).toString();
    const QString url = newest.value(QStringLiteral("url")).toString();
    const QString notes = newest.value(QStringLiteral("notes")).toString();
    if (!verified(signedMessage(version, url, notes), newest.value(QStringLiteral("signature")).toString(), m_key)) {
        AppLog::write(QStringLiteral("Updates: release %1 in the feed is not correctly signed").arg(version));
        finish(QStringLiteral("The newest release in the update feed is not correctly signed, so it is not offered."));
        co_return;
    }
    if (QVersionNumber::fromString(m_bundleVersion) >= newestVersion) {
        finish(QStringLiteral("Datewright is up to date."));
        co_return;
    }
    const QUrl page(url, QUrl::StrictMode);
    if (!page.isValid() || page.host().isEmpty() ||
        (page.scheme() != QStringLiteral("https") && page.scheme() != QStringLiteral("http"))) {
        AppLog::write(QStringLiteral("Updates: release %1 has no usable download page").arg(version));
        finish(QStringLiteral("Datewright %1 was released, but it is not offered: its download page address "
                              "\u201C%2\u201D cannot be opened in a web browser.")
                   .arg(version, url));
        co_return;
    }
    m_available = true;
    m_availableVersion = version;
    m_availableUrl = page;
    m_availableNotes = notes;
    finish(QStringLiteral("Datewright %1 is available.").arg(version));
}

void Updates::openDownloadPage() const {
    if (m_available) QDesktopServices::openUrl(m_availableUrl);
}

QCoro::Task<> Updates::loadDisplayVersion() {
    if (!m_displayVersion.isEmpty()) co_return;
    QJsonObject reply;
    try {
        reply = co_await m_engine.call(QStringLiteral("version"));
    } catch (const EngineError &) {
        co_return;
    }
    const QJsonValue beta = reply.value(QStringLiteral("beta"));
    m_beta = beta.isBool() && beta.toBool();
    const QJsonValue text = reply.value(QStringLiteral("display_version"));
    if (text.isString() && !text.toString().isEmpty()) m_displayVersion = text.toString();
    emit versionChanged();
}
