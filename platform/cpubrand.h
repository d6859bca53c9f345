#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The processor's brand text ("Apple M2 Pro", "Intel(R) Core(TM) i7-9750H CPU
// @ 2.60GHz"): on macOS the system control value machdep.cpu.brand_string, on
// Linux the first "model name" line of /proc/cpuinfo. None when the system
// does not give one.
namespace CpuBrand {

std::optional<QString> brandString();

// The value of the first "model name" line of a /proc/cpuinfo text, trimmed;
// none when there is no such line or its value is empty. Invalid UTF-8 is
// replaced.
std::optional<QString> brandFromCpuInfo(const QByteArray &cpuInfo);

// The same, read from a file; none when it cannot be read.
std::optional<QString> brandFromCpuInfoFile(const QString &path);

// A raw brand buffer as the system control returns it: the text up to the
// first zero byte (the whole buffer when there is none), UTF-8 with invalid
// sequences replaced.
QString brandFromBuffer(const QByteArray &buffer);

} // namespace CpuBrand
