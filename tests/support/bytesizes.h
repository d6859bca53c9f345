#pragma once

#include <QtGlobal>

// Byte sizes the tests give their fixtures in.
inline constexpr qint64 K = 1024;
inline constexpr qint64 M = 1024 * K;
inline constexpr qint64 G = 1024 * M;
