#pragma once

// The types that several test files of this folder put in their data tables,
// declared once: the files are compiled several to a compiler run.

#include "appupdateinfo.h"
#include "architecturesupport.h"
#include "directdownload.h"
#include "updateinstallerrecords.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(AppUpdateInfo::Status)
Q_DECLARE_METATYPE(DirectDownload::Kind)
Q_DECLARE_METATYPE(MacArchitecture)
Q_DECLARE_METATYPE(UpdateInstaller::Failure)
Q_DECLARE_METATYPE(std::optional<QString>)
