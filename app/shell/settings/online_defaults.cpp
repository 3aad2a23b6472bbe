// The defaults of the FTP settings, from the build settings.
#include "app/shell/settings/settings.h"

namespace rure::shell {

const char* const kDefaultFtpServer = RURE_FTP_SERVER;
const char* const kDefaultFtpUser = RURE_FTP_USER;
const char* const kDefaultFtpPassword = RURE_FTP_PASSWORD;

}  // namespace rure::shell
