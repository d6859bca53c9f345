#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

// One line of a module's start card.
struct HeroFeature
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    HeroFeature()
        : id(QUuid::createUuid())
    {
    }
    HeroFeature(QString icon, QString title, QString subtitle)
        : id(QUuid::createUuid())
        , icon(std::move(icon))
        , title(std::move(title))
        , subtitle(std::move(subtitle))
    {
    }

    QUuid id;
    QString icon;
    QString title;
    QString subtitle;
};
Q_DECLARE_METATYPE(HeroFeature)
