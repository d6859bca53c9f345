#pragma once

#include <QLoggingCategory>

// System-log lines of the program ("Tidora Ridar <Type>.<operation> errore ...").
Q_DECLARE_LOGGING_CATEGORY(lcTidora)
