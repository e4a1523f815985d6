/*
 * Fetches a JSON list of releases, picks the highest version and offers it only after its
 * signature, its version and its page address have passed in that order. start() creates the
 * network manager and the daily timer, and until then check() returns at once. The timer, start()
 * and checkNow() all lead into check(), where checking_ lets one fetch run at a time. Each outcome
 * goes into lastResult_ and is announced by checked(), which also covers the available release's
 * properties. The engine's version text is loaded separately by loadDisplayVersion().
 */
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

// 86,400,000 ms, which fits the int that the timer interval takes.
constexpr int dayMs = 24 * 60 * 60 * 1000;

// Strict decoding: one invalid character gives nullopt instead of being skipped. Empty text
// decodes to an empty array, which the size test in verified() turns down.
std::optional<QByteArray> base64(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool verified(const QByteArray& message, const QString& signature, const QString& key)
{
    const auto sig = base64(signature);
    const auto pk = base64(key);
    // libsodium takes bare pointers and reads fixed lengths from them, so shorter data would be
    // read past its end.
    if (!sig || !pk || sig->size() != crypto_sign_BYTES || pk->size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    // A repeated sodium_init() returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       qulonglong(message.size()),
                                       reinterpret_cast<const unsigned char*>(pk->constData())) == 0;
}

} // namespace

Updates& Updates::shared()
{
    static Updates* instance = new Updates(Engine::shared(), QStringLiteral(DATEWRIGHT_VERSION));
    return *instance;
}

Updates* Updates::create(QQmlEngine*, QJSEngine*)
{
    // Without this the QML engine could delete the instance that shared() goes on returning.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

Updates::Updates(Engine& engine, QString bundleVersion, QObject* parent)
    : Updates(engine, std::move(bundleVersion), QStringLiteral(DATEWRIGHT_UPDATE_FEED),
              QStringLiteral(DATEWRIGHT_UPDATE_KEY), parent)
{}

// Feed and key are trimmed, so a value of blanks alone counts as not configured.
Updates::Updates(Engine& engine, QString bundleVersion, QString feed, QString key, QObject* parent)
    : QObject(parent), engine_(engine), bundleVersion_(std::move(bundleVersion)), feed_(feed.trimmed()),
      key_(key.trimmed())
{}

QString Updates::version() const
{
    if (!displayVersion_.isEmpty())
        return displayVersion_;
    if (!bundleVersion_.isEmpty())
        return bundleVersion_;
    return QStringLiteral("unknown");
}

QString Updates::whyNot() const
{
    if (feed_.isEmpty() && key_.isEmpty())
        return QStringLiteral("This build has no update feed and no signing key, so it cannot check for updates.");
    if (feed_.isEmpty())
        return QStringLiteral("This build has no update feed set.");
    return QStringLiteral("This build has no update signing key, so the updater would refuse any update it found.");
}

void Updates::setAutomatic(bool on)
{
    if (automatic_ == on)
        return;
    automatic_ = on;
    // Before start() there is no timer and only the flag is stored, for start() to read. Turning
    // it on later begins a full day's wait, with no check at once.
    if (daily_) {
        if (on)
            daily_->start();
        else
            daily_->stop();
    }
    emit automaticChanged();
}

void Updates::start()
{
    if (!configured() || started_)
        return;
    // Set even when automatic checks are off, so that checkNow() still works.
    started_ = true;
    network_ = new QNetworkAccessManager(this);
    daily_ = new QTimer(this);
    daily_->setInterval(dayMs);
    connect(daily_, &QTimer::timeout, this, [this] { check(); });
    if (automatic_) {
        daily_->start();
        check();
    }
}

void Updates::checkNow()
{
    if (!started_) {
        lastResult_ = whyNot();
        emit checked();
        return;
    }
    // Clears the previous outcome on the page while the fetch runs. If a check is already under
    // way, the call below returns at once and that check reports the result.
    lastResult_.clear();
    emit checked();
    check();
}

QByteArray Updates::signedMessage(const QString& version, const QString& url, const QString& notes)
{
    return (version + QLatin1Char('\n') + url + QLatin1Char('\n') + notes).toUtf8();
}

QCoro::Task<> Updates::check()
{
    if (!network_ || checking_)
        co_return;
    checking_ = true;
    QPointer<Updates> self(this);
    QNetworkRequest request{QUrl(feed_)};
    // A stalled transfer ends as an error after 20 seconds; otherwise checking_ could stay set and
    // block later checks.
    request.setTransferTimeout(20000);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    // A reply that has already finished would not emit the signal again.
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
    reply->deleteLater();
    if (!self)
        co_return;
    checking_ = false;

    const auto finish = [this](const QString& text) {
        lastResult_ = text;
        emit checked();
    };
    if (reply->error() != QNetworkReply::NoError) {
        AppLog::write(QStringLiteral("Updates: the feed could not be read: ") + reply->errorString());
        finish(QStringLiteral("The update feed could not be read: %1").arg(reply->errorString()));
        co_return;
    }
    // Malformed JSON or a missing list yields an empty array here, and so ends as "lists no
    // release".
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue list = doc.object().value(QStringLiteral("releases"));
    QJsonObject newest;
    QVersionNumber newestVersion;
    for (const QJsonValue& v : list.toArray()) {
        const QJsonObject r = v.toObject();
        const QVersionNumber n = QVersionNumber::fromString(r.value(QStringLiteral("version")).toString());
        // Versions compare by number, so 1.10 beats 1.9. Entries whose version does not parse are
        // passed over, and of two equal versions the first stays.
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
    // Only the newest entry is judged: if its signature fails, the check ends without trying an
    // older release. This comes before the version comparison, so a bad signature is reported even
    // for a release this build already has.
    if (!verified(signedMessage(version, url, notes), newest.value(QStringLiteral("signature")).toString(), key_)) {
        AppLog::write(QStringLiteral("Updates: release %1 in the feed is not correctly signed").arg(version));
        finish(QStringLiteral("The newest release in the update feed is not correctly signed, so it is not offered."));
        co_return;
    }
    // A build version that does not parse gives a null number, which sorts below every listed
    // release.
    if (QVersionNumber::fromString(bundleVersion_) >= newestVersion) {
        finish(QStringLiteral("Datewright is up to date."));
        co_return;
    }
    const QUrl page(url, QUrl::StrictMode);
    // The address is later handed to the desktop, which would open other schemes, such as file,
    // with other programs.
    if (!page.isValid() || page.host().isEmpty() ||
        (page.scheme() != QStringLiteral("https") && page.scheme() != QStringLiteral("http"))) {
        AppLog::write(QStringLiteral("Updates: release %1 has no usable download page").arg(version));
        finish(QStringLiteral("Datewright %1 was released, but it is not offered: its download page address "
                              "\u201C%2\u201D cannot be opened in a web browser.")
                   .arg(version, url));
        co_return;
    }
    // All four are set before finish() emits checked(), so that listeners read a consistent
    // release.
    available_ = true;
    availableVersion_ = version;
    availableUrl_ = page;
    availableNotes_ = notes;
    finish(QStringLiteral("Datewright %1 is available.").arg(version));
}

void Updates::openDownloadPage() const
{
    if (available_)
        QDesktopServices::openUrl(availableUrl_);
}

QCoro::Task<> Updates::loadDisplayVersion()
{
    // Only a non-empty text ends the asking; after a failure or an empty reply the next call asks
    // again.
    if (!displayVersion_.isEmpty())
        co_return;
    QJsonObject reply;
    try {
        reply = co_await engine_.call(QStringLiteral("version"));
    } catch (const EngineError&) {
        co_return;
    }
    const QJsonValue beta = reply.value(QStringLiteral("beta"));
    beta_ = beta.isBool() && beta.toBool();
    const QJsonValue text = reply.value(QStringLiteral("display_version"));
    if (text.isString() && !text.toString().isEmpty())
        displayVersion_ = text.toString();
    // Emitted even when no text came, since beta_ may have changed.
    emit versionChanged();
}
