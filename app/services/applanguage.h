#pragma once

#include <QString>

namespace AppLanguage {

// The interface-language text of a stored or raw text whose key is the
// Italian text; the text itself when the string tables have no entry for it.
QString localize(const QString &text);

} // namespace AppLanguage
