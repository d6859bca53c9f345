/*
 * Mirrors the categories and items of a CleaningModuleState as a two-level, one-column Qt item
 * model, working on its own copy in m_categories. Changes arrive through categoriesChanged, and
 * syncFromState turns them into row and value signals. Edits take the other way round: they are
 * written into the state by id, and the copy follows only when the state reports the change.
 * Explanations are looked up on the global thread pool for expanded categories, queued back to the
 * application's thread and cached by URL. A generation number ties each result to the cache it was
 * started for, so results that arrive after the cache was dropped are ignored.
 */
#include "categorylistmodel.h"

#include "cleanlevelbar.h"
#include "counttext.h"
#include "log.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// Internal id of an index: 0 for a category row, category row + 1 for an item.
constexpr quintptr categoryMarker = 0;

// Decides whether syncItems replaces an item and signals it. A field left out here could change in
// the state without the view being told.
bool sameItem(const CleanableItem &a, const CleanableItem &b)
{
    return a.id == b.id && a.name == b.name && a.url == b.url && a.sizeBytes == b.sizeBytes
        && a.isSelected == b.isSelected && a.riskOverride == b.riskOverride;
}

// Compares the category's own fields and leaves the items out, because syncItems compares those
// one by one.
bool sameHeader(const CleanableCategory &a, const CleanableCategory &b)
{
    return a.id == b.id && a.name == b.name && a.icon == b.icon && a.warning == b.warning
        && a.isExpanded == b.isExpanded;
}

// Collects the ids in list order, duplicates included. Callers compare this list with a set built
// from it: a smaller set means that an id occurs twice.
template <typename T, typename Key>
QList<QUuid> idsOf(const QList<T> &list, Key key)
{
    QList<QUuid> ids;
    ids.reserve(list.size());
    for (const T &each : list)
        ids.append(key(each));
    return ids;
}

} // namespace

CategoryListModel::CategoryListModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_explainer([](const QUrl &url) { return ItemExplanations::explanation(url); })
{
}

CategoryListModel::~CategoryListModel() = default;

// Moves the model to another state, or to none with null. The three connections of the old state
// are cut first, so that its later signals can't change rows that now belong to the new one.
void CategoryListModel::setState(CleaningModuleState *state)
{
    if (m_state == state)
        return;
    disconnect(m_categoriesConnection);
    disconnect(m_scanningConnection);
    disconnect(m_destroyedConnection);
    m_state = state;
    if (state) {
        m_categoriesConnection =
            connect(state, &CleaningModuleState::categoriesChanged, this, &CategoryListModel::syncFromState);
        // The signal fires for both the start and the end of a scan; only the start drops the
        // explanations.
        m_scanningConnection = connect(state, &CleaningModuleState::isScanningChanged, this, [this] {
            if (m_state && m_state->isScanning())
                forgetExplanations();
        });
        // The rows are copies and would outlive the state, so they are cleared here when it is
        // destroyed.
        m_destroyedConnection = connect(state, &QObject::destroyed, this, [this] {
            m_state = nullptr;
            resetTo({});
            emit stateChanged();
        });
    }
    resetTo(state ? state->categories() : QList<CleanableCategory>());
    emit stateChanged();
}

// Clears the cache before asking again: requestExplanations skips URLs already known or pending,
// so answers of the old explainer would otherwise stay.
void CategoryListModel::setExplainer(Explainer explainer)
{
    m_explainer = std::move(explainer);
    forgetExplanations();
    for (const CleanableCategory &category : std::as_const(m_categories))
        requestExplanations(category);
}

void CategoryListModel::forgetExplanations()
{
    // Lookups already running can't be recalled. Raising the number makes storeExplanation discard
    // their results: one started under 4 is refused once this is 5.
    ++m_generation;
    const bool hadExplanations = !m_explanations.isEmpty();
    m_explanations.clear();
    const bool hadPending = !m_pending.isEmpty();
    m_pending.clear();
    if (hadPending)
        emit pendingLookupsChanged();
    // With nothing cached, no item showed an explanation, so there is no value to refresh.
    if (!hadExplanations)
        return;
    static const QList<int> roles = {HasRiskRole,  RiskRole, RiskTitleRole, RiskColorRole, HasExplanationRole,
                                     ExplanationRole};
    // One signal covers all items of a category. Empty categories are skipped, as their range
    // would run from 0 to -1.
    for (int row = 0; row < count(); ++row) {
        const int items = int(m_categories[row].items.size());
        if (items > 0)
            emit dataChanged(index(0, 0, index(row, 0)), index(items - 1, 0, index(row, 0)), roles);
    }
}

// Replaces all rows at once, which makes views rebuild. The explanation cache survives, so the
// requests at the end look up only URLs that are neither known nor pending.
void CategoryListModel::resetTo(const QList<CleanableCategory> &categories)
{
    const int before = count();
    beginResetModel();
    m_categories = categories;
    endResetModel();
    if (before != count())
        emit countChanged();
    for (const CleanableCategory &category : std::as_const(m_categories))
        requestExplanations(category);
}

// Brings the model in step with the state with the smallest changes it can
// tell (removed and inserted rows, changed values), so that sections keep
// their place; a reordered list is shown anew.
void CategoryListModel::syncFromState()
{
    const QList<CleanableCategory> next = m_state ? m_state->categories() : QList<CleanableCategory>();
    const int before = count();
    const auto categoryId = [](const CleanableCategory &c) { return c.id; };

    const QList<QUuid> nextIds = idsOf(next, categoryId);
    const QSet<QUuid> nextSet(nextIds.cbegin(), nextIds.cend());
    // Goes from the last row to the first, so that a removal doesn't shift the rows still to be
    // checked.
    for (int row = count() - 1; row >= 0; --row) {
        if (!nextSet.contains(m_categories[row].id)) {
            beginRemoveRows(QModelIndex(), row, row);
            m_categories.removeAt(row);
            endRemoveRows();
        }
    }
    const QList<QUuid> kept = idsOf(m_categories, categoryId);
    const QSet<QUuid> keptSet(kept.cbegin(), kept.cend());
    // The surviving ids in the order of the state. With A, B, C shown and C, A, D in the state,
    // kept is A, C and nextKept is C, A; they differ, so the list was reordered.
    QList<QUuid> nextKept;
    for (const QUuid &id : nextIds) {
        if (keptSet.contains(id))
            nextKept.append(id);
    }
    // Duplicate ids also lead to a reset, because the row-by-row walk below relies on an id naming
    // a single row.
    if (nextKept != kept || nextSet.size() != nextIds.size()) {
        // resetTo measures the count from its own start, so the removals above must be announced
        // here. Going from 3 rows to 2 and back to 3 gives two signals.
        if (before != count())
            emit countChanged();
        resetTo(next);
        return;
    }
    // The kept rows are now in the state's order, so a mismatch at a row can only mean a new
    // category. With A, C shown and A, B, C wanted, row 1 holds C, B is inserted there, and C
    // matches at row 2.
    for (int row = 0; row < next.size(); ++row) {
        if (row < count() && m_categories[row].id == next[row].id) {
            // The header's counts, sizes and tick state are derived from the items, so a change in
            // a single item refreshes the category row as well.
            if (syncItems(row, next[row])) {
                const QModelIndex changed = index(row, 0);
                emit dataChanged(changed, changed);
            }
            continue;
        }
        beginInsertRows(QModelIndex(), row, row);
        m_categories.insert(row, next[row]);
        endInsertRows();
        requestExplanations(next[row]);
    }
    if (before != count())
        emit countChanged();
}

// Brings the items of category `row` in step with `next`; true when anything
// of the category changed.
bool CategoryListModel::syncItems(int row, const CleanableCategory &next)
{
    CleanableCategory &current = m_categories[row];
    const QModelIndex parentIndex = index(row, 0);
    const auto itemId = [](const CleanableItem &item) { return item.id; };
    // Both comparisons are made before the header fields are overwritten at the end; afterwards
    // the old values are gone.
    bool changed = !sameHeader(current, next);
    const bool opened = next.isExpanded && !current.isExpanded;

    const QList<QUuid> nextIds = idsOf(next.items, itemId);
    const QSet<QUuid> nextSet(nextIds.cbegin(), nextIds.cend());
    // Backwards again, so that the positions still to be visited stay valid.
    for (int i = int(current.items.size()) - 1; i >= 0; --i) {
        if (!nextSet.contains(current.items[i].id)) {
            beginRemoveRows(parentIndex, i, i);
            current.items.removeAt(i);
            endRemoveRows();
            changed = true;
        }
    }
    QList<QUuid> nextKept;
    const QList<QUuid> kept = idsOf(current.items, itemId);
    const QSet<QUuid> keptSet(kept.cbegin(), kept.cend());
    for (const QUuid &id : nextIds) {
        if (keptSet.contains(id))
            nextKept.append(id);
    }
    // The same test as for categories, but a reorder or a duplicate id replaces only this
    // category's items, and the other sections stay untouched.
    if (nextKept != kept || nextSet.size() != nextIds.size()) {
        // Reordered: show the items anew.
        if (!current.items.isEmpty()) {
            // Qt needs a range with at least one row, hence the emptiness checks around both the
            // removal and the insertion.
            beginRemoveRows(parentIndex, 0, int(current.items.size()) - 1);
            current.items.clear();
            endRemoveRows();
        }
        if (!next.items.isEmpty()) {
            beginInsertRows(parentIndex, 0, int(next.items.size()) - 1);
            current.items = next.items;
            endInsertRows();
        }
        changed = true;
    } else {
        // As with the categories, an id that doesn't match at its position is new and is inserted
        // there, which pushes the later ones down.
        for (int i = 0; i < next.items.size(); ++i) {
            if (i < current.items.size() && current.items[i].id == next.items[i].id) {
                if (!sameItem(current.items[i], next.items[i])) {
                    current.items[i] = next.items[i];
                    const QModelIndex item = index(i, 0, parentIndex);
                    emit dataChanged(item, item);
                    changed = true;
                }
                continue;
            }
            beginInsertRows(parentIndex, i, i);
            current.items.insert(i, next.items[i]);
            endInsertRows();
            changed = true;
        }
    }
    // Must come before requestExplanations, which reads isExpanded from this copy and would skip a
    // category that has just been opened. The id needs no copying, since the caller matched it.
    current.name = next.name;
    current.icon = next.icon;
    current.warning = next.warning;
    current.isExpanded = next.isExpanded;
    if (changed || opened)
        requestExplanations(current);
    return changed;
}

// Starts one pool task per URL that is neither cached nor pending. Closed categories cost nothing
// until they are opened, and items that share a URL share one lookup.
void CategoryListModel::requestExplanations(const CleanableCategory &category)
{
    if (!category.isExpanded || !m_explainer)
        return;
    bool started = false;
    for (const CleanableItem &item : category.items) {
        // A lookup that found nothing is cached too, as an empty optional, so contains() keeps it
        // from being repeated.
        if (m_explanations.contains(item.url) || m_pending.contains(item.url))
            continue;
        m_pending.insert(item.url);
        started = true;
        // The task owns copies of all it needs and never touches the model's members. The
        // generation is taken now, because m_generation may have moved on when the task ends.
        QThreadPool::globalInstance()->start([explainer = m_explainer, url = item.url, generation = m_generation,
                           self = QPointer<CategoryListModel>(this)] {
            std::optional<ItemExplanation> found;
            // An exception must not leave the pool thread. A failed lookup goes on with an empty
            // result, so its URL still leaves m_pending and lookupsFinished can come.
            try {
                found = explainer(url);
            } catch (...) {
                qCWarning(lcTidora, "Tidora Ridar CategoryListModel.loadExplanation errore %s",
                          qPrintable(url.toString()));
            }
            // A task may end after the application object is gone; there is then no event loop to
            // deliver to, and the result is dropped.
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            // Delivered on the main thread, and only to a model that still exists.
            QMetaObject::invokeMethod(
                app,
                [self, generation, url, found] {
                    if (self)
                        self->storeExplanation(generation, url, found);
                },
                Qt::QueuedConnection);
        });
    }
    if (started)
        emit pendingLookupsChanged();
}

// Takes in the result of one lookup and refreshes the items at that URL.
void CategoryListModel::storeExplanation(quint64 generation, const QUrl &url,
                                         const std::optional<ItemExplanation> &explanation)
{
    // Returns before touching m_pending: the same URL may be pending again under the newer
    // generation, and removing it would end that wait too early.
    if (generation != m_generation)
        return;
    m_pending.remove(url);
    m_explanations.insert(url, explanation);
    static const QList<int> roles = {HasRiskRole,  RiskRole, RiskTitleRole, RiskColorRole, HasExplanationRole,
                                     ExplanationRole};
    // Searches by URL instead of remembering a row, since rows may have moved during the lookup
    // and several items can have the same URL.
    for (int row = 0; row < count(); ++row) {
        const QList<CleanableItem> &items = m_categories[row].items;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].url == url) {
                const QModelIndex item = index(i, 0, index(row, 0));
                emit dataChanged(item, item, roles);
            }
        }
    }
    emit pendingLookupsChanged();
    if (m_pending.isEmpty())
        emit lookupsFinished();
}

// Empty both when the URL hasn't been looked up and when the lookup found nothing; callers can't
// tell the two apart.
std::optional<ItemExplanation> CategoryListModel::explanationFor(const QUrl &url) const
{
    return m_explanations.value(url);
}

// The item's own override wins over the looked-up risk, so an item can show a risk before or
// without an explanation.
std::optional<CleanRisk> CategoryListModel::riskOf(const CleanableItem &item) const
{
    if (item.riskOverride)
        return item.riskOverride;
    if (const std::optional<ItemExplanation> explanation = m_explanations.value(item.url))
        return explanation->risk;
    return std::nullopt;
}

// An item's index carries its category in the internal id: item 2 of category 3 gets row 2 and id
// 4. The added 1 keeps items of category 0 apart from the category marker.
QModelIndex CategoryListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < count() ? createIndex(row, 0, categoryMarker) : QModelIndex();
    // Items have no children, so a parent that is itself an item gives an invalid index.
    if (parent.internalId() != categoryMarker || parent.row() >= count())
        return {};
    if (row >= m_categories[parent.row()].items.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

// Reverses the encoding of index(): id 4 leads back to category row 3. These ids hold row numbers
// and not pointers, so an index kept across row changes may name another category.
QModelIndex CategoryListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == categoryMarker)
        return {};
    return createIndex(int(child.internalId() - 1), 0, categoryMarker);
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return count();
    if (parent.internalId() != categoryMarker || parent.row() >= count())
        return 0;
    return int(m_categories[parent.row()].items.size());
}

int CategoryListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Answers from m_categories and the explanation cache alone. Rows are checked against the current
// sizes, so an index that now lies out of range yields an empty value. A role of the other level
// does too.
QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == categoryMarker) {
        if (index.row() >= count())
            return {};
        const CleanableCategory &category = m_categories[index.row()];
        const int selected = category.selectedCount();
        switch (role) {
        case IdRole:
            return category.id.toString(QUuid::WithoutBraces);
        case Qt::DisplayRole:
        case NameRole:
            return category.name;
        case IsCategoryRole:
            return true;
        case IconRole:
            return category.icon;
        case WarningRole:
            return optionalToVariant(category.warning);
        case HasWarningRole:
            return category.warning.has_value();
        case IsExpandedRole:
            return category.isExpanded;
        case FormattedTotalSizeRole:
            return category.formattedTotalSize();
        case ItemCountRole:
            return int(category.items.size());
        case SelectedCountRole:
            return selected;
        case FormattedSelectedSizeRole:
            return category.formattedSelectedSize();
        case CountLineRole:
            return selected < 1 ? CountText::items(int(category.items.size()))
                                : CountText::selected(selected, category.formattedSelectedSize());
        case HasSelectionRole:
            return selected > 0;
        case SelectionStateRole:
            // Zero is tested first, so that an empty category counts as unticked and not as 0 of 0
            // ticked. With 3 items, 2 ticked gives PartiallyChecked and 3 gives Checked.
            if (selected == 0)
                return int(Qt::Unchecked);
            return int(selected == category.items.size() ? Qt::Checked : Qt::PartiallyChecked);
        default:
            return {};
        }
    }

    const int categoryRow = int(index.internalId() - 1);
    if (categoryRow >= count() || index.row() >= m_categories[categoryRow].items.size())
        return {};
    const CleanableItem &item = m_categories[categoryRow].items[index.row()];
    switch (role) {
    case IdRole:
        return item.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case IsCategoryRole:
        return false;
    case UrlRole:
        return item.url;
    case PathRole:
        return item.path();
    case SizeBytesRole:
        return item.sizeBytes;
    case FormattedSizeRole:
        return item.formattedSize();
    case IsSelectedRole:
        return item.isSelected;
    case HasRiskRole:
        return riskOf(item).has_value();
    case RiskRole: {
        const std::optional<CleanRisk> risk = riskOf(item);
        return risk ? QVariant(int(*risk)) : QVariant();
    }
    case RiskTitleRole: {
        const std::optional<CleanRisk> risk = riskOf(item);
        return risk ? RiskTag::title(*risk) : QString();
    }
    case RiskColorRole: {
        const std::optional<CleanRisk> risk = riskOf(item);
        return risk ? RiskTag::color(*risk) : QColor();
    }
    case HasExplanationRole:
        return m_explanations.value(item.url).has_value();
    case ExplanationRole:
        return optionalToVariant(m_explanations.value(item.url));
    default:
        return {};
    }
}

// Passes the edit on to the state and emits no dataChanged itself; that signal comes from
// syncFromState once the state reports the change.
bool CategoryListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (index.internalId() == categoryMarker) {
        if (role == IsExpandedRole) {
            setExpanded(index.row(), value.toBool());
            return true;
        }
        if (role == SelectionStateRole || role == HasSelectionRole) {
            // Anything but Unchecked ticks the whole category, PartiallyChecked included. A plain
            // true converts to 1 and ticks as well.
            setCategorySelected(index.row(), value.toInt() != Qt::Unchecked);
            return true;
        }
        return false;
    }
    if (role == IsSelectedRole) {
        setItemSelected(int(index.internalId() - 1), index.row(), value.toBool());
        return true;
    }
    return false;
}

Qt::ItemFlags CategoryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
}

// These strings are the names QML delegates bind to, so renaming one breaks its bindings. The map
// replaces the default names of the base class.
QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {NameRole, "name"},
        {IsCategoryRole, "isCategory"},
        {IconRole, "icon"},
        {WarningRole, "warning"},
        {HasWarningRole, "hasWarning"},
        {IsExpandedRole, "isExpanded"},
        {FormattedTotalSizeRole, "formattedTotalSize"},
        {ItemCountRole, "itemCount"},
        {SelectedCountRole, "selectedCount"},
        {FormattedSelectedSizeRole, "formattedSelectedSize"},
        {CountLineRole, "countLine"},
        {HasSelectionRole, "hasSelection"},
        {SelectionStateRole, "selectionState"},
        {UrlRole, "url"},
        {PathRole, "path"},
        {SizeBytesRole, "sizeBytes"},
        {FormattedSizeRole, "formattedSize"},
        {IsSelectedRole, "isSelected"},
        {HasRiskRole, "hasRisk"},
        {RiskRole, "risk"},
        {RiskTitleRole, "riskTitle"},
        {RiskColorRole, "riskColor"},
        {HasExplanationRole, "hasExplanation"},
        {ExplanationRole, "explanation"},
    };
}

QModelIndex CategoryListModel::categoryIndex(int row) const
{
    return index(row, 0);
}

// Finds the category in the state's list by id, as the row is only certain for this model's copy.
// Does nothing without a state, for a row out of range or when the id is no longer there.
void CategoryListModel::changeCategory(int categoryRow, const std::function<void(CleanableCategory &)> &change)
{
    if (!m_state || categoryRow < 0 || categoryRow >= count())
        return;
    // Copied by value, because m_categories may be changed by a sync while the update is under
    // way.
    const QUuid id = m_categories[categoryRow].id;
    m_state->updateCategories([&](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            if (category.id == id) {
                change(category);
                return;
            }
        }
    });
}

void CategoryListModel::setItemSelected(int categoryRow, int itemRow, bool selected)
{
    if (categoryRow < 0 || categoryRow >= count() || itemRow < 0
        || itemRow >= m_categories[categoryRow].items.size())
        return;
    // The item, too, is found again by id, so the tick can't land on a neighbour if the state's
    // order differs.
    const QUuid itemId = m_categories[categoryRow].items[itemRow].id;
    changeCategory(categoryRow, [&](CleanableCategory &category) {
        for (CleanableItem &item : category.items) {
            if (item.id == itemId)
                item.isSelected = selected;
        }
    });
}

void CategoryListModel::setCategorySelected(int categoryRow, bool selected)
{
    changeCategory(categoryRow, [&](CleanableCategory &category) {
        for (CleanableItem &item : category.items)
            item.isSelected = selected;
    });
}

void CategoryListModel::toggleCategorySelected(int categoryRow)
{
    if (categoryRow < 0 || categoryRow >= count())
        return;
    const CleanableCategory &category = m_categories[categoryRow];
    // With 3 items, 1 ticked gives 1 < 3 and ticks all; 3 ticked gives false and unticks all.
    setCategorySelected(categoryRow, category.selectedCount() < category.items.size());
}

// Opening also leads to the lookups: the sync that follows sees the category expanded and requests
// its explanations.
void CategoryListModel::setExpanded(int categoryRow, bool expanded)
{
    changeCategory(categoryRow, [&](CleanableCategory &category) { category.isExpanded = expanded; });
}

void CategoryListModel::toggleExpanded(int categoryRow)
{
    if (categoryRow >= 0 && categoryRow < count())
        setExpanded(categoryRow, !m_categories[categoryRow].isExpanded);
}
