#pragma once

#include "Catalogs.h"

#include <QObject>

// Adapters that let a catalogue object of another folder serve the kit, e.g.
//   TokenTexts::setShared(new TokenTextsOf<TokenCatalog>(TokenCatalog::shared(), app));
// Catalog needs labels(), bodies(), examples() (QHash<QString, QString>),
// helpForChipText(QString) (empty text: no help), exampleFilename(QString,
// QHash<QString, QString>) and a changed() signal.
template <class Catalog> class TokenTextsOf final : public TokenTexts {
public:
    explicit TokenTextsOf(Catalog& catalog, QObject* parent = nullptr) : TokenTexts(parent), catalog_(catalog)
    {
        QObject::connect(&catalog_, &Catalog::changed, this, &TokenTexts::changed);
    }
    TextMap labels() const override { return catalog_.labels(); }
    TextMap bodies() const override { return catalog_.bodies(); }
    TextMap examples() const override { return catalog_.examples(); }
    std::optional<QString> help(const QString& chipText) const override
    {
        const QString text = catalog_.helpForChipText(chipText);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    QString exampleFilename(const QString& templateText, const TextMap& overrides) const override
    {
        return catalog_.exampleFilename(templateText, overrides);
    }

private:
    Catalog& catalog_;
};

// Catalog needs help() (QHash<QString, QString>) and a changed() signal.
template <class Catalog> class ChipTextsOf final : public ChipTexts {
public:
    explicit ChipTextsOf(Catalog& catalog, QObject* parent = nullptr) : ChipTexts(parent), catalog_(catalog)
    {
        QObject::connect(&catalog_, &Catalog::changed, this, &ChipTexts::changed);
    }
    TextMap help() const override { return catalog_.help(); }

private:
    Catalog& catalog_;
};
