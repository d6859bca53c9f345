#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The software-update framework through which the main program updates
// itself: it checks the product's update feed, downloads, verifies and
// installs. The program only starts it, follows whether a check may be
// started, asks for a user-initiated check and answers its request for extra
// feed parameters.
class SoftwareUpdater : public QObject
{
    Q_OBJECT

public:
    // One extra parameter sent with the feed request.
    struct FeedParameter
    {
        QString key;
        QString value;
        friend bool operator==(const FeedParameter &, const FeedParameter &) = default;
    };
    using FeedParametersProvider = std::function<QList<FeedParameter>()>;

    using QObject::QObject;

    // False when this system has no update framework at all; then
    // canCheckForUpdates() stays false and checkForUpdates() does nothing.
    virtual bool isAvailable() const = 0;
    // Starts the updater (once).
    virtual void start() = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A user-initiated check; what follows is the framework's.
    virtual void checkForUpdates() = 0;
    // The extra parameters of every feed request, asked afresh each time.
    virtual void setFeedParametersProvider(FeedParametersProvider provider) = 0;

signals:
    // The can-check value changed (may be sent from any thread).
    void canCheckForUpdatesChanged(bool canCheck);
};

// The updater of every build, on macOS as on Linux: this program links no
// update framework (the one it would use is a prebuilt macOS framework that
// its package sources do not carry), so it is never able to check.
class UnavailableSoftwareUpdater final : public SoftwareUpdater
{
    Q_OBJECT

public:
    using SoftwareUpdater::SoftwareUpdater;

    bool isAvailable() const override { return false; }
    void start() override {}
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
    void setFeedParametersProvider(FeedParametersProvider provider) override { m_provider = std::move(provider); }

private:
    FeedParametersProvider m_provider;
};

// The updater of this system.
std::unique_ptr<SoftwareUpdater> makePlatformSoftwareUpdater();
