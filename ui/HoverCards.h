#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace HoverCard {
// Paragraphs of a card text: split at every "\n\n", empty parts dropped, not trimmed.
QStringList paragraphs(const QString& text);
// Top-left corner of a card of `card` size for an anchor, inside a window of `window` size.
QPointF place(const QRectF& anchor, const QSizeF& card, const QSizeF& window);

// Width of the card's content (at most 294), from single-line text widths.
struct Fonts {
    QFont title;   // bold 12.5
    QFont body;    // 11.5
    QFont example; // 11
};
Fonts fonts(const QFont& base);
double wantedWidth(const QString& text, const std::optional<QString>& title, const std::optional<QString>& example,
                   const Fonts& fonts);

// Whether `a` comes before `b` in tree order (depth first, children in order).
bool beforeInTree(const QQuickItem* a, const QQuickItem* b);
} // namespace HoverCard

// The window's hover-card requests: views publish while they want a card;
// the request of the view last in tree order wins.
class HoverCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY currentChanged)
    Q_PROPERTY(QQuickItem* anchor READ anchor NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString title READ title NOTIFY currentChanged)
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY currentChanged)
    Q_PROPERTY(QString example READ example NOTIFY currentChanged)
    Q_PROPERTY(bool hasExample READ hasExample NOTIFY currentChanged)
public:
    explicit HoverCards(QObject* parent = nullptr) : QObject(parent) {}

    // `title` / `example` undefined or null mean absent.
    Q_INVOKABLE void publish(QQuickItem* source, const QString& text, const QVariant& title, const QVariant& example,
                             bool showing);
    Q_INVOKABLE void withdraw(QQuickItem* source) { publish(source, {}, {}, {}, false); }

    Q_INVOKABLE QStringList paragraphsOf(const QString& text) const { return HoverCard::paragraphs(text); }
    Q_INVOKABLE QPointF placement(const QRectF& anchor, const QSizeF& card, const QSizeF& window) const
    {
        return HoverCard::place(anchor, card, window);
    }
    Q_INVOKABLE double wanted(const QString& text, const QVariant& title, const QVariant& example,
                              const QFont& base) const;

    bool active() const { return current() != nullptr; }
    QQuickItem* anchor() const;
    QString text() const;
    QString title() const;
    bool hasTitle() const;
    QString example() const;
    bool hasExample() const;

signals:
    void currentChanged();

private slots:
    void sourceGone();

private:
    struct Request {
        QPointer<QQuickItem> source;
        QString text;
        std::optional<QString> title;
        std::optional<QString> example;
    };
    const Request* current() const;
    void prune();
    QList<Request> requests_;
};
