#pragma once

#include <QString>

// The short phrases that tell how many items a list holds or how many are
// selected: the singular for exactly one item, the plural for every other
// number (0 and negative numbers included). The number is written in plain
// digits; `size` is a byte-count text the caller has already formatted.
namespace CountText {

// "1 elemento" / "n elementi"
QString items(int n);
// "1 selezionato · size" / "n selezionati · size"
QString selected(int n, const QString &size);
// "Selezionato: 1 elemento · size" / "Selezionati: n elementi · size"
QString selectedSummary(int n, const QString &size);

} // namespace CountText
