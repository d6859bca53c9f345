#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulestate.h"
#include "itemexplanations.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The list of every cleaning screen: the categories of a CleaningModuleState
// (top-level rows) with their items (child rows of each category), kept in
// step with the state. Ticking an item, ticking a whole category and opening
// or closing a section are written back into the state (updateCategories),
// so counters, footer and level bar see them at once.
//
// Items gain their explanation (and the risk it gives) when it has been
// looked up away from the main thread; the lookups start when a category is
// shown open and are kept per location until the next scan starts (what lies
// at a location, and the applications installed, may have changed by then).
//
// QML: a Repeater over the model gives one CategorySection per category; a
// section lists its items through a DelegateModel whose rootIndex is
// `categoryIndex(index)`.
class CategoryListModel : public QAbstractItemModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CleaningModuleState *state READ state WRITE setState NOTIFY stateChanged)
    // Number of categories.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Explanation lookups still running.
    Q_PROPERTY(int pendingLookups READ pendingLookups NOTIFY pendingLookupsChanged)

public:
    enum Role {
        // Both levels.
        IdRole = Qt::UserRole + 1, // QUuid text
        NameRole,
        IsCategoryRole,
        // Categories.
        IconRole,
        WarningRole,    // string, or undefined without warning
        HasWarningRole,
        IsExpandedRole,
        FormattedTotalSizeRole,
        ItemCountRole,
        SelectedCountRole,
        FormattedSelectedSizeRole,
        CountLineRole,  // "3 elementi", or "1 selezionato · 12 kB" once something is ticked
        HasSelectionRole,
        SelectionStateRole, // Qt::Unchecked, Qt::PartiallyChecked or Qt::Checked
        // Items.
        UrlRole,
        PathRole,
        SizeBytesRole,
        FormattedSizeRole,
        IsSelectedRole,
        HasRiskRole,
        RiskRole,       // CleanRisk number, or undefined
        RiskTitleRole,
        RiskColorRole,
        HasExplanationRole,
        ExplanationRole, // ItemExplanation, or undefined until looked up (and when none)
    };
    Q_ENUM(Role)

    // The explanation of the item at a location; called on the thread pool.
    using Explainer = std::function<std::optional<ItemExplanation>(const QUrl &)>;

    explicit CategoryListModel(QObject *parent = nullptr);
    ~CategoryListModel() override;

    CleaningModuleState *state() const { return m_state; }
    void setState(CleaningModuleState *state);
    int count() const { return int(m_categories.size()); }
    int pendingLookups() const { return int(m_pending.size()); }

    // Replaces ItemExplanations::explanation (tests); forgets what was looked up.
    void setExplainer(Explainer explainer);

    // The categories as the model shows them (the state's, once in step).
    const QList<CleanableCategory> &categories() const { return m_categories; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The index of a category row (the root of its items).
    Q_INVOKABLE QModelIndex categoryIndex(int row) const;
    // Ticks or unticks one item.
    Q_INVOKABLE void setItemSelected(int categoryRow, int itemRow, bool selected);
    // Ticks or unticks every item of a category.
    Q_INVOKABLE void setCategorySelected(int categoryRow, bool selected);
    // The header's tick box: ticks every item of a category, or unticks
    // them all when every one is ticked already.
    Q_INVOKABLE void toggleCategorySelected(int categoryRow);
    // Opens or closes a category.
    Q_INVOKABLE void setExpanded(int categoryRow, bool expanded);
    Q_INVOKABLE void toggleExpanded(int categoryRow);

    // The explanation known for a location (none while not looked up).
    std::optional<ItemExplanation> explanationFor(const QUrl &url) const;

signals:
    void stateChanged();
    void countChanged();
    void pendingLookupsChanged();
    // Every explanation lookup started so far has ended.
    void lookupsFinished();

private:
    void syncFromState();
    void resetTo(const QList<CleanableCategory> &categories);
    bool syncItems(int row, const CleanableCategory &next);
    void requestExplanations(const CleanableCategory &category);
    void storeExplanation(quint64 generation, const QUrl &url, const std::optional<ItemExplanation> &explanation);
    // Drops every explanation looked up so far (and those still coming).
    void forgetExplanations();
    std::optional<CleanRisk> riskOf(const CleanableItem &item) const;
    // Applies `change` to the item or category with these ids in the state.
    void changeCategory(int categoryRow, const std::function<void(CleanableCategory &)> &change);

    QPointer<CleaningModuleState> m_state;
    QMetaObject::Connection m_categoriesConnection;
    QMetaObject::Connection m_scanningConnection;
    QMetaObject::Connection m_destroyedConnection;
    QList<CleanableCategory> m_categories;
    QHash<QUrl, std::optional<ItemExplanation>> m_explanations;
    QSet<QUrl> m_pending;
    Explainer m_explainer;
    // Lookups of an older explainer are dropped when they end.
    quint64 m_generation = 0;
};
