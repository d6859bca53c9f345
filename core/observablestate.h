#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

// Base of the observable state objects that screens bind to. Every published
// field has a NOTIFY signal sent after the new value is stored; in addition
// objectWillChange() is sent just before any published field changes, for
// observers that want to see the old state.
class ObservableState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void objectWillChange();

protected:
    // Stores `value` into `field` and signals, when it differs.
    template <typename T, typename Owner>
    void publish(T &field, const T &value, void (Owner::*changed)())
    {
        if (field == value)
            return;
        emit objectWillChange();
        field = value;
        emit(static_cast<Owner *>(this)->*changed)();
    }

    // Stores `value` and signals unconditionally (for lists of records,
    // which define no equality).
    template <typename T, typename Owner>
    void publishAlways(T &field, T value, void (Owner::*changed)())
    {
        emit objectWillChange();
        field = std::move(value);
        emit(static_cast<Owner *>(this)->*changed)();
    }
};

// QVariant of an optional value: invalid (undefined in QML) when absent.
template <typename T>
QVariant optionalToVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
