#include "loginitem.h"

#import <Foundation/Foundation.h>
#import <ServiceManagement/ServiceManagement.h>

// Compiled with automatic reference counting (-fobjc-arc). The main program
// calls the service on its main thread; each call keeps its own autorelease
// pool all the same.

namespace {

class AppServiceLoginItem final : public LoginItemService
{
public:
    explicit AppServiceLoginItem(QString identifier)
        : m_identifier(std::move(identifier))
    {
    }

    LoginItemStatus status() const override
    {
        @autoreleasepool {
            switch (service().status) {
            case SMAppServiceStatusNotRegistered:
                return LoginItemStatus::NotRegistered;
            case SMAppServiceStatusEnabled:
                return LoginItemStatus::Enabled;
            case SMAppServiceStatusRequiresApproval:
                return LoginItemStatus::RequiresApproval;
            case SMAppServiceStatusNotFound:
                return LoginItemStatus::NotFound;
            }
            return LoginItemStatus::NotFound;
        }
    }

    bool registerItem(QString *error) override
    {
        @autoreleasepool {
            NSError *failure = nil;
            if ([service() registerAndReturnError:&failure])
                return true;
            m_lastRefusal = refusalOf(failure);
            report(failure, error);
            return false;
        }
    }

    LoginItemRefusal lastRefusal() const override { return m_lastRefusal; }

    bool unregisterItem(QString *error) override
    {
        @autoreleasepool {
            NSError *failure = nil;
            if ([service() unregisterAndReturnError:&failure])
                return true;
            m_lastRefusal = refusalOf(failure);
            report(failure, error);
            return false;
        }
    }

private:
    // The service for the helper, asked anew on each call: it reads the
    // bundle's Contents/Library/LoginItems as it is now.
    SMAppService *service() const
    {
        return [SMAppService loginItemServiceWithIdentifier:m_identifier.toNSString()];
    }

    // The service's own codes (SMErrors.h) that name a reason the user can
    // act on. The generic domains number other things: their codes say
    // nothing here.
    static LoginItemRefusal refusalOf(NSError *failure)
    {
        if (!failure || [failure.domain isEqualToString:NSPOSIXErrorDomain]
            || [failure.domain isEqualToString:NSOSStatusErrorDomain]
            || [failure.domain isEqualToString:NSCocoaErrorDomain])
            return LoginItemRefusal::Refused;
        switch (failure.code) {
        case kSMErrorInvalidSignature:
            return LoginItemRefusal::InvalidSignature;
        case kSMErrorLaunchDeniedByUser:
            return LoginItemRefusal::TurnedOff;
        case kSMErrorJobNotFound:
        case kSMErrorJobPlistNotFound:
        case kSMErrorToolNotValid:
            return LoginItemRefusal::HelperNotFound;
        default:
            return LoginItemRefusal::Refused;
        }
    }

    static void report(NSError *failure, QString *error)
    {
        if (!error)
            return;
        *error = failure ? QString::fromNSString(failure.localizedDescription)
                         : QStringLiteral("the login-item service gave no reason");
    }

    QString m_identifier;
    LoginItemRefusal m_lastRefusal = LoginItemRefusal::Refused;
};

} // namespace

std::unique_ptr<LoginItemService> makeAppServiceLoginItem(const QString &identifier)
{
    return std::make_unique<AppServiceLoginItem>(identifier);
}
