/*
 * Decides which hover card a window shows, how wide it gets and where it goes. Requests sit in a
 * list with one entry per source, and current() scans that list on every read, so no winner is
 * cached. publish() compares the winner before and after its edit to decide whether to notify,
 * while sourceGone() cleans up after items that are destroyed without withdrawing. The free
 * functions hold no state and do the measuring, placement and tree ordering.
 */
#include "HoverCards.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace HoverCard {

QStringList paragraphs(const QString& text)
{
    QStringList out;
    // Three newlines in a row leave one on the next part: "a\n\n\nb" gives "a" and "\nb".
    for (const QString& part : text.split(QStringLiteral("\n\n")))
        if (!part.isEmpty())
            out.append(part);
    return out;
}

QPointF place(const QRectF& r, const QSizeF& card, const QSizeF& window)
{
    const double W = window.width(), H = window.height(), w = card.width(), h = card.height();
    // Keeps 8 free at both sides: in a window 400 wide, a card 200 wide for an anchor at 300 lands
    // at 192. The inner max lets the left margin win when the card is too wide for the window.
    const double x = std::min(std::max(r.left(), 8.0), std::max(W - w - 8, 8.0));
    double y;
    // Above the anchor is preferred. A card 60 high fits over an anchor whose top is 100 (y = 32)
    // but not over one at 50 (y = -18), so that one goes below, moved up if it would cross the
    // bottom margin.
    if (r.top() - 8 - h >= 8)
        y = r.top() - 8 - h;
    else
        y = std::min(r.bottom() + 8, std::max(H - h - 8, 8.0));
    return {x, y};
}

Fonts fonts(const QFont& base)
{
    Fonts f{base, base, base};
    f.title.setPixelSize(13); // 12.5 rounded, as the card draws it
    f.title.setBold(true);
    f.body.setPixelSize(12);
    f.example.setPixelSize(11);
    return f;
}

double wantedWidth(const QString& text, const std::optional<QString>& title, const std::optional<QString>& example,
                   const Fonts& fonts)
{
    double w = 0;
    if (title)
        w = std::max(0.0, QFontMetricsF(fonts.title).horizontalAdvance(*title));
    const QFontMetricsF body(fonts.body);
    for (const QString& p : paragraphs(text))
        w = std::max(w, body.horizontalAdvance(p));
    if (example)
        w = std::max(w, QFontMetricsF(fonts.example).horizontalAdvance(QStringLiteral("Example: ") + *example) + 16);
    // Rounded up, since rounding down could leave the widest line a fraction short of its text.
    return std::min(std::ceil(w), 294.0);
}

bool beforeInTree(const QQuickItem* a, const QQuickItem* b)
{
    auto chain = [](const QQuickItem* item) {
        QList<const QQuickItem*> up;
        for (; item; item = item->parentItem())
            up.prepend(item);
        return up;
    };
    // Both chains run from the root down, so the first index where they differ holds two children
    // of the shared parent ca[i - 1]. The same item passed twice uses up both chains and gives
    // false.
    const auto ca = chain(a), cb = chain(b);
    qsizetype i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i])
        ++i;
    if (i == ca.size())
        return i != cb.size(); // a is an ancestor of b: it comes first
    if (i == cb.size())
        return false;
    if (i == 0)
        return false; // different trees: no order
    const auto children = ca[i - 1]->childItems();
    return children.indexOf(const_cast<QQuickItem*>(ca[i])) < children.indexOf(const_cast<QQuickItem*>(cb[i]));
}

} // namespace HoverCard

namespace {
std::optional<QString> optionalText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}
} // namespace

void HoverCards::publish(QQuickItem* source, const QString& text, const QVariant& title, const QVariant& example,
                         bool showing)
{
    if (!source)
        return;
    const Request* before = current();
    // A copy, because current() points into requests_ and the edits below would leave that pointer
    // dangling.
    const Request old = before ? *before : Request{};
    const bool hadOne = before != nullptr;
    prune();
    // Keeps one request per item. Publishing again also moves the item to the end of the list,
    // which matters between items of different trees.
    requests_.erase(
        std::remove_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.source == source; }),
        requests_.end());
    if (showing) {
        requests_.append({source, text, optionalText(title), optionalText(example)});
        // Publishing runs repeatedly for one item; UniqueConnection stops the calls to
        // sourceGone() from piling up.
        connect(source, &QObject::destroyed, this, &HoverCards::sourceGone, Qt::UniqueConnection);
    }
    const Request* now = current();
    const bool changed = hadOne != (now != nullptr) ||
                         (now && (now->source != old.source || now->text != old.text || now->title != old.title ||
                                  now->example != old.example));
    if (changed)
        emit currentChanged();
}

void HoverCards::sourceGone()
{
    // Qt clears QPointers to an object before it emits destroyed(), so prune() already sees the
    // entry as empty.
    prune();
    emit currentChanged();
}

void HoverCards::prune()
{
    requests_.erase(std::remove_if(requests_.begin(), requests_.end(), [](const Request& r) { return !r.source; }),
                    requests_.end());
}

const HoverCards::Request* HoverCards::current() const
{
    const Request* best = nullptr;
    for (const Request& r : requests_) {
        if (!r.source)
            continue;
        // "Not before" also covers items without an order, so between different trees the later
        // list entry wins.
        if (!best || !HoverCard::beforeInTree(r.source, best->source))
            best = &r;
    }
    return best;
}

double HoverCards::wanted(const QString& text, const QVariant& title, const QVariant& example, const QFont& base) const
{
    return HoverCard::wantedWidth(text, optionalText(title), optionalText(example), HoverCard::fonts(base));
}

QQuickItem* HoverCards::anchor() const
{
    return current() ? current()->source.data() : nullptr;
}
QString HoverCards::text() const
{
    return current() ? current()->text : QString();
}
QString HoverCards::title() const
{
    return current() && current()->title ? *current()->title : QString();
}
bool HoverCards::hasTitle() const
{
    return current() && current()->title;
}
QString HoverCards::example() const
{
    return current() && current()->example ? *current()->example : QString();
}
bool HoverCards::hasExample() const
{
    return current() && current()->example;
}
