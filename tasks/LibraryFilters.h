#pragma once

#include "TaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "PresetsModel.h"

class ChipCatalog;
class TokenCatalog;

// The library's filters, in the order the drawer and chips list them.
enum class TaskLens { Favorites, Recent, MostUsed, Yours, Changed, Waiting };

namespace library {

using CopyLookup = std::function<std::optional<TaskCopyRow>(const QString& key)>;

const QList<TaskLens>& allLenses();
const QList<TaskLens>& chipLenses();
const QList<TaskLens>& drawerLenses();
QString lensKey(TaskLens lens);
QString lensDefaultLabel(TaskLens lens);
bool isMember(TaskLens lens, const PresetEntry& entry, const QList<RecentTask>& recent);
// Members of the lens among all entries.
int lensCount(TaskLens lens, const QList<PresetEntry>& entries, const QList<RecentTask>& recent);
QString lensLabel(TaskLens lens, const CopyLookup& copy);

// Spaces and tabs off both ends.
QString trimBlanks(const QString& text);
// The first rule that holds: 100 name equal, 90 name begins, 70 name contains,
// 55 category, 45 a template token name, 40 template, 30 description, 20 a chip;
// 0 for none. `query` is trimmed and lower-cased already.
int searchScore(const PresetEntry& entry, const QString& query);

// The pane's view state.
struct ViewState {
    QString search;
    std::optional<TaskLens> lens;
    std::optional<QString> categoryFilter;
};

struct CategoryGroup {
    QString category;
    QList<PresetEntry> items;
};

// Every list and text of the library pane, computed from the library and the view state.
struct Listing {
    Listing(const QList<PresetEntry>& entries, const QString& active, const QList<RecentTask>& recent,
            const ViewState& state, const CopyLookup& copy);

    bool searching = false;
    bool browsing = false;
    bool narrowLensActive = false;
    QList<PresetEntry> baseFiltered;
    QList<PresetEntry> yours;
    std::optional<PresetEntry> activeEntry;
    QList<PresetEntry> usedLately;
    bool liftingUsedLately = false;
    QStringList liftedNames;
    QList<PresetEntry> yoursShown;
    QList<CategoryGroup> builtinsByCategory;
    QStringList allCategories;
    QList<PresetEntry> flatList;
    QString filterCountText;
    QString filteredNoMatchText;
    // Whether the no-match line shows, and its text.
    bool nothingListed = false;
    QString noMatchText;
};

} // namespace library

// The library pane's view state (search, lens, drawer, category filter) and every
// list and text derived from it and the library model, for the pane's views.
class LibraryFilters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PresetsModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY stateChanged)
    Q_PROPERTY(int lens READ lens WRITE setLens NOTIFY stateChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen WRITE setDrawerOpen NOTIFY stateChanged)
    Q_PROPERTY(QString categoryFilter READ categoryFilter WRITE setCategoryFilter NOTIFY stateChanged)
    Q_PROPERTY(bool hasCategoryFilter READ hasCategoryFilter NOTIFY stateChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool browsing READ browsing NOTIFY changed)
    Q_PROPERTY(bool narrowLensActive READ narrowLensActive NOTIFY changed)
    Q_PROPERTY(bool drawerEmphasised READ drawerEmphasised NOTIFY changed)
    Q_PROPERTY(bool showAppliedFilters READ showAppliedFilters NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(QVariantList flatList READ flatList NOTIFY changed)
    Q_PROPERTY(QStringList allCategories READ allCategories NOTIFY changed)
    Q_PROPERTY(QVariantList chipLenses READ chipLenses NOTIFY changed)
    Q_PROPERTY(QVariantList drawerLenses READ drawerLenses NOTIFY changed)
    Q_PROPERTY(QVariantList categoryRows READ categoryRows NOTIFY changed)
    Q_PROPERTY(QVariantList appliedChips READ appliedChips NOTIFY changed)
    Q_PROPERTY(QString filterCountText READ filterCountText NOTIFY changed)
    Q_PROPERTY(bool nothingListed READ nothingListed NOTIFY changed)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)
    Q_PROPERTY(QVariantMap cardTexts READ cardTexts NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    // Lens values as QML sees them; `NoLens` for none.
    enum Lens { NoLens = -1, Favorites, Recent, MostUsed, Yours, Changed, Waiting };
    Q_ENUM(Lens)

    explicit LibraryFilters(QObject* parent = nullptr);

    PresetsModel* model() const { return model_; }
    void setModel(PresetsModel* model);
    QString search() const { return state_.search; }
    void setSearch(const QString& search);
    int lens() const { return state_.lens ? int(*state_.lens) : NoLens; }
    void setLens(int lens);
    bool drawerOpen() const { return drawerOpen_; }
    void setDrawerOpen(bool open);
    QString categoryFilter() const { return state_.categoryFilter.value_or(QString()); }
    // An empty text clears the filter.
    void setCategoryFilter(const QString& category);
    bool hasCategoryFilter() const { return state_.categoryFilter.has_value(); }

    // Chips and drawer rows: a chosen lens or category chosen again is cleared.
    Q_INVOKABLE void chooseLens(int lens);
    Q_INVOKABLE void chooseCategory(const QString& category);
    Q_INVOKABLE void chooseAllCategories();
    // Removes one applied filter: "lens", "category" or "search".
    Q_INVOKABLE void removeFilter(const QString& kind);
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE QString lensLabel(int lens) const;
    Q_INVOKABLE int lensCount(int lens) const;
    // The task card of one entry: its row data, action availability and texts.
    Q_INVOKABLE QVariantMap card(const QString& name, const QString& highlightQuery = {}) const;

    // The pane's start: the library, then the token catalogue, then the chip help.
    QCoro::Task<> start(TokenCatalog& tokens, ChipCatalog& chips);
    Q_INVOKABLE void requestStart();

    const library::Listing& listing() const { return *listing_; }
    bool searching() const { return listing_->searching; }
    bool browsing() const { return listing_->browsing; }
    bool narrowLensActive() const { return listing_->narrowLensActive; }
    bool drawerEmphasised() const { return hasCategoryFilter() || narrowLensActive(); }
    bool showAppliedFilters() const { return state_.lens || state_.categoryFilter || searching(); }
    QVariantList sections() const;
    QVariantList flatList() const;
    QStringList allCategories() const { return listing_->allCategories; }
    QVariantList chipLenses() const;
    QVariantList drawerLenses() const;
    QVariantList categoryRows() const;
    QVariantList appliedChips() const;
    QString filterCountText() const { return listing_->filterCountText; }
    bool nothingListed() const { return listing_->nothingListed; }
    QString noMatchText() const { return listing_->noMatchText; }
    // The task row's texts, from the copy rows or their defaults.
    QVariantMap cardTexts() const;
    // Which notice the results show: "failure", "deleted" (the deleted note for the
    // message), "message", or "" for none.
    QString notice() const;

signals:
    void modelChanged();
    void stateChanged();
    void changed();
    void noticeChanged();

private:
    void rebuild();
    library::CopyLookup copyLookup() const;
    QVariantMap cardFor(const PresetEntry& entry, const QString& highlightQuery) const;
    QVariantList cards(const QList<PresetEntry>& entries, const QString& highlightQuery) const;
    QVariantList lensRows(const QList<TaskLens>& lenses) const;

    QPointer<PresetsModel> model_;
    library::ViewState state_;
    bool drawerOpen_ = false;
    std::optional<library::Listing> listing_;
};
