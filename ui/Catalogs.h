#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

using TextMap = QHash<QString, QString>;

// The kit's view of the process-wide filename-token texts. The task library
// installs its catalogue with setShared (see CatalogAdapters.h); until then
// it is empty.
class TokenTexts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static TokenTexts& shared();
    // The task library installs its catalogue once at start; the kit does not own it.
    static void setShared(TokenTexts* catalog);

    virtual TextMap labels() const = 0;
    virtual TextMap bodies() const = 0;
    virtual TextMap examples() const = 0;
    virtual std::optional<QString> help(const QString& chipText) const = 0;
    virtual QString exampleFilename(const QString& templateText, const TextMap& overrides) const = 0;

signals:
    void changed(); // after the dictionaries changed
};

// The kit's view of the process-wide chip hover help, installed like TokenTexts.
class ChipTexts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static ChipTexts& shared();
    static void setShared(ChipTexts* catalog);

    virtual TextMap help() const = 0;

signals:
    void changed();
};

// What a chip shows on hover. No help: a bare capsule.
struct ChipHelp {
    std::optional<QString> help;
    std::optional<QString> title;
    std::optional<QString> example;
    bool operator==(const ChipHelp&) const = default;
};
std::optional<QString> soleTokenName(const QString& text, bool mono, const TokenTexts& tokens);
ChipHelp chipHelp(const QString& text, bool mono, const TokenTexts& tokens, const ChipTexts& chips);

// QML face of both catalogues; `revision` changes whenever either changes.
class Catalogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit Catalogs(QObject* parent = nullptr);
    int revision() const { return revision_; }

    // {present, help, title, example}; title and example undefined when absent.
    Q_INVOKABLE QVariantMap chip(const QString& text, bool mono) const;
    // {present, help}: the chip catalogue's help of a task mark phrase.
    Q_INVOKABLE QVariantMap mark(const QString& phrase) const;
    Q_INVOKABLE QString exampleFilename(const QString& templateText) const;

signals:
    void changed();

private:
    void follow();
    void bump();
    int revision_ = 0;
};

// One catalogue lookup for bindings, following the catalogues: a chip's help
// (as Catalogs.chip), a task mark's help (as Catalogs.mark) or a template's
// example file name.
class CatalogEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Kind { Chip, Mark, Example };
    Q_ENUM(Kind)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(bool mono READ mono WRITE setMono NOTIFY inputChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)

    explicit CatalogEntry(QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool mono() const { return mono_; }
    void setMono(bool mono);
    QVariant value() const;

signals:
    void inputChanged();
    void valueChanged();

private:
    Catalogs catalogs_;
    Kind kind_ = Chip;
    QString text_;
    bool mono_ = false;
};
