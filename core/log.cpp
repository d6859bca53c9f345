#include "log.h"

Q_LOGGING_CATEGORY(lcTidora, "tidora")
