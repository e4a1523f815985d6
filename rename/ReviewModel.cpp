#include "ReviewModel.h"

#include "AppServices.h"
#include "Engine.h"
#include "FileActions.h"
#include "RenameModel.h"
#include "TextSpelling.h"

#include <QJsonObject>

ReviewModel::ReviewModel(QObject *parent) : ReviewModel(Engine::shared(), &AppSpelling::shared(), parent) {}

ReviewModel::ReviewModel(Engine &engine, TextSpelling *spelling, QObject *parent)
    : QObject(parent), m_engine(engine), m_spelling(spelling) {
    connect(this, &ReviewModel::acceptedChanged, this, &ReviewModel::cursorChanged);
    connect(this, &ReviewModel::indexChanged, this, &ReviewModel::cursorChanged);
    connect(this, &ReviewModel::cursorChanged, this, &ReviewModel::currentReasonsChanged);
    connect(this, &ReviewModel::copyChanged, this, &ReviewModel::currentReasonsChanged);
}

QStringList ReviewModel::acceptedList() const {
    QStringList out(m_accepted.begin(), m_accepted.end());
    out.sort();
    return out;
}

void ReviewModel::setAccepted(const QSet<QString> &keys) {
    if (keys == m_accepted) return;
    m_accepted = keys;
    emit acceptedChanged();
}

void ReviewModel::setIndex(int index) {
    if (index == m_index) return;
    m_index = index;
    emit indexChanged();
}

QVariantList ReviewModel::copyGroupList() const {
    QVariantList out;
    for (const TaskCopyGroup &g : m_copyGroups) out.append(QVariant::fromValue(g));
    return out;
}

void ReviewModel::setRename(RenameModel *rename) {
    if (rename == m_rename) return;
    if (m_rename) disconnect(m_rename, nullptr, this, nullptr);
    m_rename = rename;
    if (m_rename) {
        connect(m_rename, &RenameModel::pathsChanged, this, &ReviewModel::reset);
        connect(m_rename, &RenameModel::itemsChanged, this, &ReviewModel::flaggedMayHaveChanged);
    }
    m_lastFlaggedCount = flaggedCount();
    emit renameChanged();
    emit cursorChanged();
}

void ReviewModel::flaggedMayHaveChanged() {
    const int count = flaggedCount();
    if (count != m_lastFlaggedCount) {
        m_lastFlaggedCount = count;
        clampIndex();
    }
    emit cursorChanged();
}

void ReviewModel::reset() {
    if (!m_accepted.isEmpty()) {
        m_accepted.clear();
        emit acceptedChanged();
    }
    setIndex(0);
}

// ---- texts ---------------------------------------------------------------

QCoro::Task<> ReviewModel::loadCopy() {
    if (m_copyLoaded) co_return;
    m_copyLoaded = true;
    QPointer<ReviewModel> self(this);
    TextSpelling plain;
    TextSpelling *spelling = m_spelling ? m_spelling : &plain;
    co_await spelling->ensureLoaded();
    if (!self) co_return;
    try {
        const QJsonObject reply = co_await m_engine.call(QStringLiteral("task_copy"));
        if (!self) co_return;
        const QJsonValue groups = reply.value(QStringLiteral("groups"));
        if (jsonread::objects(groups)) {
            const SpellFunction spell = [spelling](const QString &t) { return spelling->spell(t); };
            m_copyGroups = recordsFrom<TaskCopyGroup>(groups, spell);
            emit copyChanged();
        }
    } catch (...) {
        if (self) m_copyLoaded = false;
    }
}

void ReviewModel::requestLoadCopy() { loadCopy(); }

std::optional<TaskCopyGroup> ReviewModel::copyGroup(const QString &key) const {
    for (const TaskCopyGroup &g : m_copyGroups)
        if (g.key == key) return g;
    return std::nullopt;
}

std::optional<TaskCopyRow> ReviewModel::copyRow(const QString &key) const {
    for (const TaskCopyGroup &g : m_copyGroups)
        for (const TaskCopyRow &r : g.rows)
            if (r.key == key) return r;
    return std::nullopt;
}

QString ReviewModel::text(const QString &key, const QString &fallback) const {
    const auto row = copyRow(key);
    return row && !row->description.isEmpty() ? row->description : fallback;
}

QString ReviewModel::label(const QString &key, const QString &fallback) const {
    const auto row = copyRow(key);
    return row && !row->label.isEmpty() ? row->label : fallback;
}

QString ReviewModel::button(const QString &key, const QString &fallback) const {
    const auto row = copyRow(key);
    return row && !row->button.isEmpty() ? row->button : fallback;
}

std::optional<std::pair<QString, QString>> ReviewModel::reasonDetail(const QString &reason) const {
    const auto row = copyRow(QStringLiteral("review_") + reason + QStringLiteral("_enabled"));
    if (!row) return std::nullopt;
    return std::make_pair(row->label, row->description);
}

QVariant ReviewModel::reasonDetailFor(const QString &reason) const {
    const auto detail = reasonDetail(reason);
    if (!detail) return {};
    return QVariantMap{{QStringLiteral("label"), detail->first}, {QStringLiteral("description"), detail->second}};
}

QVariantList ReviewModel::currentReasons() const {
    QVariantList out;
    const auto item = current();
    if (!item) return out;
    for (const QString &reason : item->reviewReasons)
        if (const auto detail = reasonDetail(reason))
            out.append(QVariantMap{{QStringLiteral("reason"), reason},
                                   {QStringLiteral("label"), detail->first},
                                   {QStringLiteral("description"), detail->second}});
    return out;
}

QString ReviewModel::title() const {
    const auto group = copyGroup(QStringLiteral("review_screen"));
    return group ? group->heading : QStringLiteral("Review");
}

// ---- cursor --------------------------------------------------------------

void ReviewModel::clampIndex(const QList<PlanItem> &items) {
    if (items.isEmpty()) {
        setIndex(0);
        return;
    }
    setIndex(std::min<int>(std::max(m_index, 0), int(items.size()) - 1));
}

int ReviewModel::nextUndecidedIndex(int position, const QList<PlanItem> &items) const {
    if (items.isEmpty()) return 0;
    const int start = position + 1;
    if (start >= items.size()) return int(items.size()) - 1;
    for (int i = std::max(start, 0); i < items.size(); ++i)
        if (!m_accepted.contains(items.at(i).key)) return i;
    return start;
}

QList<PlanItem> ReviewModel::flagged() const { return m_rename ? m_rename->flaggedItems() : QList<PlanItem>(); }

int ReviewModel::flaggedCount() const { return m_rename ? m_rename->reviewCount() : 0; }

std::optional<PlanItem> ReviewModel::current() const {
    const QList<PlanItem> items = flagged();
    if (m_index < 0 || m_index >= items.size()) return std::nullopt;
    return items.at(m_index);
}

bool ReviewModel::hasCurrent() const { return current().has_value(); }

QVariant ReviewModel::currentItem() const {
    const auto item = current();
    return item ? QVariant::fromValue(*item) : QVariant();
}

int ReviewModel::reviewedCount() const {
    int n = 0;
    for (const PlanItem &i : flagged()) n += m_accepted.contains(i.key) ? 1 : 0;
    return n;
}

bool ReviewModel::allAccepted() const {
    const QList<PlanItem> items = flagged();
    for (const PlanItem &i : items)
        if (!m_accepted.contains(i.key)) return false;
    return true;
}

QString ReviewModel::progressText() const {
    const int count = flaggedCount();
    QString line = text(QStringLiteral("review_screen_progress"), QStringLiteral("{position} of {count}"));
    line.replace(QStringLiteral("{position}"), QString::number(std::min(m_index + 1, count)));
    line.replace(QStringLiteral("{count}"), QString::number(count));
    return line + QStringLiteral("  \u00B7  ") + QString::number(reviewedCount()) + QStringLiteral(" accepted");
}

void ReviewModel::clampIndex() { clampIndex(flagged()); }

int ReviewModel::nextUndecidedIndex(int position) const { return nextUndecidedIndex(position, flagged()); }

void ReviewModel::accept() {
    const auto item = current();
    if (!item) return;
    if (!m_accepted.contains(item->key)) {
        m_accepted.insert(item->key);
        emit acceptedChanged();
    }
    setIndex(nextUndecidedIndex(m_index));
}

void ReviewModel::skip() {
    if (!hasCurrent()) return;
    setIndex(nextUndecidedIndex(m_index));
}

void ReviewModel::previous() {
    const int count = flaggedCount();
    if (count == 0) return;
    setIndex(std::min(std::max(m_index - 1, 0), count - 1));
}

void ReviewModel::next() {
    const int count = flaggedCount();
    if (count == 0) return;
    setIndex(std::min(std::max(m_index + 1, 0), count - 1));
}

void ReviewModel::removeCurrent() {
    const auto item = current();
    if (item && m_rename) m_rename->removeItem(*item);
}

void ReviewModel::setCurrentDate(const QString &iso) {
    const auto item = current();
    if (item && m_rename) m_rename->setManualDate(*item, iso);
}

void ReviewModel::openCurrent() {
    if (const auto item = current()) FileActions::open(item->sourcePath);
}

void ReviewModel::revealCurrent() {
    if (const auto item = current()) FileActions::reveal(item->sourcePath);
}
