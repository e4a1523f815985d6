/*
 * Holds a feature switch back until the engine reports no warning due or the user has confirmed
 * one. turnOn() asks the engine and ends with a failure text, a pending warning or switchOn();
 * confirm() acknowledges the pending warning before emitting switchOn(), and cancel() drops it.
 * Both tasks set checking_ before they suspend and refuse to start while it is set. Replies are
 * read with fallbacks for missing or mistyped fields, and warning points become escaped text with
 * only bold and italic tags added.
 */
#include "PrivacyWarningGate.h"

#include "Engine.h"
#include "EngineError.h"

#include <QJsonArray>

Warning Warning::fromReply(const QJsonObject& r)
{
    Warning w;
    auto text = [&](const char* key, const QString& fallback) {
        const QJsonValue v = r.value(QLatin1String(key));
        return v.isString() ? v.toString() : fallback;
    };
    w.title = text("title", {});
    w.lede = text("lede", {});
    // Passing the member's own value as fallback keeps the default button label when the reply has
    // none.
    w.confirm = text("confirm", w.confirm);
    w.cancel = text("cancel", w.cancel);
    const QJsonValue points = r.value(QStringLiteral("points"));
    if (points.isArray()) {
        QStringList list;
        // All or nothing: one entry that is not a string leaves the points empty instead of
        // showing a partial list.
        bool allText = true;
        for (const QJsonValue& p : points.toArray()) {
            if (!p.isString()) {
                allText = false;
                break;
            }
            list.append(p.toString());
        }
        if (allText)
            w.points = list;
    }
    return w;
}

namespace Warnings {

// The key is taken by value so that the coroutine owns it across the suspension; the engine is a
// reference and must outlive the call.
QCoro::Task<WarningCheck> warningIfNeeded(Engine& engine, QString key)
{
    WarningCheck check;
    QJsonObject params{{QStringLiteral("key"), key}};
    try {
        const QJsonObject result = co_await engine.call(QStringLiteral("warning_state"), params);
        // Only a JSON true counts. A missing field, 1 or "true" leaves both members empty, which
        // turnOnTask() takes as no warning due.
        if (result.value(QStringLiteral("needed")) == QJsonValue(true))
            check.warning = Warning::fromReply(result);
    } catch (const EngineError& e) {
        check.failure = e.text();
    }
    co_return check;
}

QCoro::Task<> acknowledgeWarning(Engine& engine, QString key)
{
    QJsonObject params{{QStringLiteral("key"), key}};
    try {
        co_await engine.call(QStringLiteral("acknowledge_warning"), params);
    } catch (const EngineError&) {}
}

QString keyForSetting(const QString& setting)
{
    if (setting == QLatin1String("place_lookup"))
        return QStringLiteral("location");
    if (setting == QLatin1String("ai_enabled"))
        return QStringLiteral("ai");
    if (setting == QLatin1String("media_lookup"))
        return QStringLiteral("media");
    return {};
}

// Works in two passes: links are reduced to their text first, so emphasis inside a link's text is
// still found by the second pass. That pass escapes each character it copies, so the only tags in
// the result are the ones added here.
QString pointMarkup(const QString& point)
{
    // Links: keep their text only.
    QString text;
    for (qsizetype i = 0; i < point.size();) {
        // "See [terms](x) now" becomes "See terms now". Brackets not directly followed by a
        // parenthesised part are kept as they are.
        if (point[i] == u'[') {
            const qsizetype close = point.indexOf(u']', i + 1);
            if (close > i && close + 1 < point.size() && point[close + 1] == u'(') {
                const qsizetype end = point.indexOf(u')', close + 2);
                if (end > close) {
                    text += point.mid(i + 1, close - i - 1);
                    i = end + 1;
                    continue;
                }
            }
        }
        text += point[i++];
    }

    QString out;
    bool em = false, strong = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash makes the next character literal and is itself dropped; one at the very end
        // of the text is kept.
        if (c == u'\\' && i + 1 < text.size()) {
            out += QString(text[++i]).toHtmlEscaped();
            continue;
        }
        if (c == u'*' || c == u'_') {
            const bool doubled = i + 1 < text.size() && text[i + 1] == c;
            // A marker must open before a non-space or close after one.
            const QChar next = i + (doubled ? 2 : 1) < text.size() ? text[i + (doubled ? 2 : 1)] : QChar(u' ');
            const QChar prev = i > 0 ? text[i - 1] : QChar(u' ');
            bool& state = doubled ? strong : em;
            const bool canOpen = !state && !next.isSpace();
            const bool canClose = state && !prev.isSpace();
            // Keeps names such as place_lookup intact, where the underscore stands between
            // letters.
            const bool intraword = c == u'_' && prev.isLetterOrNumber() && next.isLetterOrNumber();
            if ((canOpen || canClose) && !intraword) {
                // Only open when a matching closer follows.
                const QString marker = doubled ? QString(2, c) : QString(c);
                // In "**Your** data" the first pair finds a closer and opens, and the second
                // closes, giving "<b>Your</b> data". The lone asterisk of "*note" finds none and
                // is printed.
                if (canClose || text.indexOf(marker, i + marker.size()) > i) {
                    out += state ? (doubled ? QStringLiteral("</b>") : QStringLiteral("</i>"))
                                 : (doubled ? QStringLiteral("<b>") : QStringLiteral("<i>"));
                    state = !state;
                    i += doubled ? 1 : 0;
                    continue;
                }
            }
        }
        out += QString(c).toHtmlEscaped();
    }
    // The search above accepts a closer that may later turn out not to close: in "*a * b" the
    // second asterisk follows a space and stays literal. Closing here keeps the tags balanced:
    // "<i>a * b</i>".
    if (strong)
        out += QStringLiteral("</b>");
    if (em)
        out += QStringLiteral("</i>");
    return out;
}

} // namespace Warnings

PrivacyWarningGate::PrivacyWarningGate(QObject* parent) : QObject(parent) {}

void PrivacyWarningGate::setKey(const QString& key)
{
    if (key == key_)
        return;
    key_ = key;
    emit keyChanged();
}

Engine& PrivacyWarningGate::engine()
{
    // An engine given through setEngine() is not owned and must stay alive while the gate uses it.
    return engine_ ? *engine_ : Engine::shared();
}

void PrivacyWarningGate::turnOn()
{
    // QCoro tasks start at once and keep running after the returned Task is dropped, so QML can
    // call this as a plain method.
    turnOnTask();
}
void PrivacyWarningGate::confirm()
{
    confirmTask();
}

void PrivacyWarningGate::cancel()
{
    if (!pending_)
        return;
    pending_.reset();
    emit stateChanged();
}

QCoro::Task<> PrivacyWarningGate::turnOnTask()
{
    if (checking_ || pending_)
        co_return;
    // Set before the first suspension, so a second turnOn() during the wait returns early.
    checking_ = true;
    failure_.clear();
    emit stateChanged();
    // The gate can be destroyed while the engine is working; after the await no member may be
    // touched until this pointer has been checked.
    QPointer<PrivacyWarningGate> self(this);
    const WarningCheck check = co_await Warnings::warningIfNeeded(engine(), key_);
    if (!self)
        co_return;
    checking_ = false;
    if (check.failure) {
        failure_ = QStringLiteral("The privacy warning could not be checked, so this stays off: ") + *check.failure;
        emit stateChanged();
        co_return;
    }
    if (check.warning) {
        pending_ = check.warning;
        emit stateChanged();
        co_return;
    }
    // Listeners see checking fall back to false before they are told to switch on.
    emit stateChanged();
    emit switchOn();
}

QCoro::Task<> PrivacyWarningGate::confirmTask()
{
    // Without a pending warning there is nothing to confirm, so a stray call cannot emit
    // switchOn().
    if (!pending_ || checking_)
        co_return;
    checking_ = true;
    emit stateChanged();
    QPointer<PrivacyWarningGate> self(this);
    // Engine errors are swallowed in there, so the feature goes on even if the acknowledgement was
    // not recorded.
    co_await Warnings::acknowledgeWarning(engine(), key_);
    if (!self)
        co_return;
    checking_ = false;
    // Emitted before the reset, so handlers can still read the warning that was confirmed.
    emit switchOn();
    pending_.reset();
    emit stateChanged();
}
