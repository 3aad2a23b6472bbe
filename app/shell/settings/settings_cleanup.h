// Removal of the keys an older installation of the dictionary and the
// vocabulary trainer left behind.
#pragma once

namespace rure::shell {

// Reads `Release` of HKEY_LOCAL_MACHINE\Software\Zarnik\Vocabulary and of
// ...\Software\Zarnik\Dictionary (0 when missing); when each is 0 or 49,
// deletes both keys with everything below them. Errors are ignored.
void RemoveOlderInstallationKeys();

}  // namespace rure::shell
