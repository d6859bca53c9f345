// The menu-bar program's start-up decision alone, without its interface: a
// copy that becomes the one listening at the helper's socket stays until it
// is asked to quit (or for at most a minute); any other copy ends at once.
// The single-copy test starts many of these together, quicker than the real
// program.
//   exit 0: gave way to a running copy, or quit when asked
//   exit 3: another copy listens but did not answer
//   exit 1: could not listen
#include "helperquitlistener.h"
#include "loginitem.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    HelperQuitListener listener(HelperSocket::path(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier)));
    switch (listener.listen()) {
    case HelperQuitListener::Result::Listening:
        break;
    case HelperQuitListener::Result::AnotherCopyRunning:
        return 0;
    case HelperQuitListener::Result::AnotherCopySilent:
        return 3;
    case HelperQuitListener::Result::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(listener.errorString()));
        return 1;
    }
    QObject::connect(&listener, &HelperQuitListener::quitRequested, &app, &QCoreApplication::quit);
    QTimer::singleShot(60'000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
