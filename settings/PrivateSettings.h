#pragma once
// Whether a settings file holds a secret (the scrambled FTP or database
// password, the results secret): then only its owner may read it.
#include "settings/IniFile.h"

namespace velbo {

bool holdsSecret(const IniFile &ini);

} // namespace velbo
