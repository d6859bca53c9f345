// Appends entries to an activity log, as a second program sharing the file
// would: activitylog_writer <log file> <module name> <count>
#include "activitylogger.h"

#include <QCoreApplication>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    ActivityLogger logger(QUrl::fromLocalFile(args[1]), [](ActivityLogger::Sound) {});
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i)
        logger.log(args[2], QStringLiteral("Spostati nel Cestino"), QString::number(i), i);
    return 0;
}
