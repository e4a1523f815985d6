/*
 * Turns the engine's JSON replies into the value records that the workflow passes around. Each
 * constructor reads one dictionary through the `jsonread` helpers, and the two list functions
 * apply them to a whole reply value.
 */
#include "ProposalRecords.h"

#include "JsonRead.h"
#include "TaskRecords.h"

using namespace jsonread;

Concern::Concern(const QJsonObject& d)
    : code(string(d, QStringLiteral("code"))), severity(string(d, QStringLiteral("severity"))),
      message(string(d, QStringLiteral("message")))
{}

// `id` is not among the initialisers: it keeps its default, a fresh UUID, so the same file read
// twice has two ids. `date` and `size` are optional, which keeps a value not given apart from an
// empty text or a zero.
PlanItem::PlanItem(const QJsonObject& d)
    : original(string(d, QStringLiteral("original"))), newName(string(d, QStringLiteral("new_name"))),
      date(optString(d, QStringLiteral("date"))), source(string(d, QStringLiteral("date_source"))),
      confidence(string(d, QStringLiteral("confidence"))), needsReview(boolean(d, QStringLiteral("needs_review"))),
      ambiguous(boolean(d, QStringLiteral("ambiguous"))), evidence(string(d, QStringLiteral("evidence"))),
      kind(string(d, QStringLiteral("kind"))), size(optInteger(d, QStringLiteral("size"))),
      relDir(string(d, QStringLiteral("rel_dir"))), sourcePath(string(d, QStringLiteral("source_path"))),
      concerns(recordsFrom<Concern>(d.value(QStringLiteral("concerns")))),
      docClass(string(d, QStringLiteral("doc_class"))), key(string(d, QStringLiteral("key"))),
      reviewReasons(strings(d, QStringLiteral("review_reasons")))
{}

QVariantList PlanItem::concernList() const
{
    QVariantList out;
    for (const Concern& c : concerns)
        out.append(QVariant::fromValue(c));
    return out;
}

bool PlanItem::sameFields(const PlanItem& other) const
{
    // With the ids made equal, the defaulted comparison decides on the other fields alone. A field
    // added to the record is then compared without a change here.
    PlanItem copy = other;
    copy.id = id;
    return copy == *this;
}

TaskSuggestion::TaskSuggestion(const QJsonObject& d)
    : task(string(d, QStringLiteral("task"))), score(real(d, QStringLiteral("score"))),
      matched(integer(d, QStringLiteral("matched"))), total(integer(d, QStringLiteral("total"))),
      signal(string(d, QStringLiteral("signal"))), what(string(d, QStringLiteral("what"))),
      active(boolean(d, QStringLiteral("active"))), blocked(string(d, QStringLiteral("blocked")))
{}

QList<PlanItem> planItemsFrom(const QJsonValue& value)
{
    return recordsFrom<PlanItem>(value);
}

QList<TaskSuggestion> suggestionsFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return {};
    return recordsFrom<TaskSuggestion>(value.toObject().value(QStringLiteral("candidates")));
}
