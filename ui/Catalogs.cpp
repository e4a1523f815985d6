/*
 * Holds the process-wide token and chip catalogues and turns their texts into values for QML. When
 * a catalogue is installed, the hub tells the Catalogs objects alive at that moment, which connect
 * to it and raise their revision. A CatalogEntry owns a Catalogs of its own and reports a new
 * value whenever that object or one of its inputs changes.
 */
#include "Catalogs.h"

namespace {

class EmptyTokenTexts final : public TokenTexts {
public:
    TextMap labels() const override { return {}; }
    TextMap bodies() const override { return {}; }
    TextMap examples() const override { return {}; }
    std::optional<QString> help(const QString&) const override { return std::nullopt; }
    QString exampleFilename(const QString&, const TextMap&) const override { return {}; }
};

class EmptyChipTexts final : public ChipTexts {
public:
    TextMap help() const override { return {}; }
};

// QPointer turns null when the installed object is destroyed, so shared() then goes back to the
// empty catalogue instead of dangling.
QPointer<TokenTexts> g_tokens;
QPointer<ChipTexts> g_chips;

struct Hub : QObject {
    Q_OBJECT
public:
signals:
    void replaced();
};
Hub& hub()
{
    static Hub h;
    return h;
}

QVariant optionalVariant(const std::optional<QString>& v)
{
    // An invalid QVariant reaches QML as undefined, which keeps an absent text apart from an empty
    // one.
    return v ? QVariant(*v) : QVariant();
}

} // namespace

TokenTexts& TokenTexts::shared()
{
    static EmptyTokenTexts empty;
    return g_tokens ? *g_tokens : empty;
}

void TokenTexts::setShared(TokenTexts* catalog)
{
    g_tokens = catalog;
    // The pointer must be set before this signal, because follow() reads shared() while handling
    // it.
    emit hub().replaced();
}

ChipTexts& ChipTexts::shared()
{
    static EmptyChipTexts empty;
    return g_chips ? *g_chips : empty;
}

void ChipTexts::setShared(ChipTexts* catalog)
{
    g_chips = catalog;
    emit hub().replaced();
}

std::optional<QString> soleTokenName(const QString& text, bool mono, const TokenTexts& tokens)
{
    if (!mono || text.size() < 2 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    // "{year}" gives "year". "{year}{month}" passes the brace test too but gives "year}{month",
    // which the label lookup then turns away unless it is itself a label.
    const QString inner = text.mid(1, text.size() - 2);
    if (!tokens.labels().contains(inner))
        return std::nullopt;
    return inner;
}

ChipHelp chipHelp(const QString& text, bool mono, const TokenTexts& tokens, const ChipTexts& chips)
{
    ChipHelp out;
    // A known token takes its help from bodies() alone. When its body is missing, tokens.help() is
    // not tried and the result ends up empty, even if a title was found.
    if (const auto name = soleTokenName(text, mono, tokens)) {
        const TextMap bodies = tokens.bodies();
        if (bodies.contains(*name))
            out.help = bodies.value(*name);
        out.title = tokens.labels().value(*name);
        const QString example = tokens.examples().value(*name);
        if (!example.isEmpty())
            out.example = example;
    } else if (mono) {
        out.help = tokens.help(text);
    } else {
        const TextMap help = chips.help();
        if (help.contains(text))
            out.help = help.value(text);
    }
    if (!out.help) // a bare capsule carries no card details either
        return {};
    return out;
}

Catalogs::Catalogs(QObject* parent) : QObject(parent)
{
    follow();
    connect(&hub(), &Hub::replaced, this, [this] {
        follow();
        bump();
    });
}

void Catalogs::follow()
{
    // follow() runs again for both catalogues when only one was replaced. UniqueConnection keeps
    // the unchanged one from being connected twice, which would bump the revision twice for one
    // change.
    connect(&TokenTexts::shared(), &TokenTexts::changed, this, &Catalogs::bump, Qt::UniqueConnection);
    connect(&ChipTexts::shared(), &ChipTexts::changed, this, &Catalogs::bump, Qt::UniqueConnection);
}

void Catalogs::bump()
{
    // Raised before the signal so that a binding woken by changed() already reads the new number.
    ++revision_;
    emit changed();
}

QVariantMap Catalogs::chip(const QString& text, bool mono) const
{
    const ChipHelp h = chipHelp(text, mono, TokenTexts::shared(), ChipTexts::shared());
    return {{QStringLiteral("present"), h.help.has_value()},
            {QStringLiteral("help"), h.help.value_or(QString())},
            {QStringLiteral("title"), optionalVariant(h.title)},
            {QStringLiteral("example"), optionalVariant(h.example)}};
}

QVariantMap Catalogs::mark(const QString& phrase) const
{
    const TextMap help = ChipTexts::shared().help();
    return {{QStringLiteral("present"), help.contains(phrase)}, {QStringLiteral("help"), help.value(phrase)}};
}

QString Catalogs::exampleFilename(const QString& templateText) const
{
    return TokenTexts::shared().exampleFilename(templateText, {});
}

CatalogEntry::CatalogEntry(QObject* parent) : QObject(parent)
{
    connect(&catalogs_, &Catalogs::changed, this, &CatalogEntry::valueChanged);
    // The setters emit only inputChanged; this link makes each of them refresh value as well.
    connect(this, &CatalogEntry::inputChanged, this, &CatalogEntry::valueChanged);
}

void CatalogEntry::setKind(Kind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    emit inputChanged();
}

void CatalogEntry::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit inputChanged();
}

void CatalogEntry::setMono(bool mono)
{
    if (mono == mono_)
        return;
    mono_ = mono;
    emit inputChanged();
}

QVariant CatalogEntry::value() const
{
    switch (kind_) {
    case Chip:
        return catalogs_.chip(text_, mono_);
    case Mark:
        return catalogs_.mark(text_);
    case Example:
        return catalogs_.exampleFilename(text_);
    }
    // Reached only when kind_ holds a number outside the enum; value is then undefined in QML.
    return {};
}

#include "Catalogs.moc"
