#pragma once

#include <QMetaType>
#include <QString>

// The texts of one way of removing the selection (to the Trash, or for good)
// and whether that way frees the space at once. A module hands the cleaning
// screen one of the two fixed values; the log action is what the activity
// log records and is never translated.
struct RemovalWording
{
    Q_GADGET
    Q_PROPERTY(QString footerButton MEMBER footerButton)
    Q_PROPERTY(QString confirmTitle MEMBER confirmTitle)
    Q_PROPERTY(QString confirmButton MEMBER confirmButton)
    Q_PROPERTY(QString confirmSentence MEMBER confirmSentence)
    Q_PROPERTY(QString logAction MEMBER logAction)
    Q_PROPERTY(bool freesSpaceImmediately MEMBER freesSpaceImmediately)
    Q_PROPERTY(QString confirmSentenceOne MEMBER confirmSentenceOne)

public:
    QString footerButton;    // label of the removal button under the list
    QString confirmTitle;    // title of the confirmation alert
    QString confirmButton;   // the alert's destructive button
    QString confirmSentence; // what happens, placed after count and size
    QString logAction;       // action of the activity-log entry (fixed text)
    bool freesSpaceImmediately = false;
    // confirmSentence for exactly one item; empty: confirmSentence.
    QString confirmSentenceOne;

    // Moving to the Trash (the default). Built once per process on first
    // use: its texts keep the interface language of that moment.
    static RemovalWording trash();
    // Deleting for good (the buttons read "Rimuovi" in every language).
    static RemovalWording permanent();

    // The same values built now, in the current interface language.
    static RemovalWording makeTrash();
    static RemovalWording makePermanent();

    // The fixed log actions.
    static QString trashLogAction();
    static QString permanentLogAction();

    friend bool operator==(const RemovalWording &, const RemovalWording &) = default;
};

Q_DECLARE_METATYPE(RemovalWording)
