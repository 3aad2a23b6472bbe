// The task's settings. Those the driver reads live in the TaskContext
// (deleted, exact, soft seek, epoch, lock timeout, two-digit year, date
// picture); the rest are kept here. Each setter returns the previous value.
#include <cstring>
#include <string>

#include "engine/date_picture.h"
#include "engine/errors.h"
#include "engine/qrd60.h"
#include "engine/settings.h"
#include "engine/task_context.h"

namespace qm {
namespace {

constexpr int32_t kMinEpoch = 100;
constexpr int32_t kMaxEpoch = 2999;
constexpr int32_t kMaxMemoBlockSize = 0xFFFF;
constexpr int32_t kMaxLockTimeout = 0xFFFF;

struct EngineSettings {
  std::string basePicture = "MM/DD/YY";
  bool century = false;
  int32_t memoBlockSize = 512;  // the driver always writes 512-byte blocks
  int32_t turboRead = 0;
  int32_t translate = 0;
  int32_t stringType = 0;
};

EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

void ShowPicture() {
  std::string picture = WithCentury(Settings().basePicture, Settings().century);
  std::memset(Task().datePicture, 0, sizeof(Task().datePicture));
  std::memcpy(Task().datePicture, picture.data(), picture.size());
}

int32_t Swap(int32_t& field, int32_t value) {
  int32_t previous = field;
  field = value;
  return previous;
}

int32_t Flag(int32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

bool TurboReadEnabled() { return Settings().turboRead != 0; }

}  // namespace qm

using qm::Flag;
using qm::Settings;
using qm::Swap;
using qm::Task;

// The TaskContext is byte-packed, so its fields are read and written by
// value, never bound to references.
QM_API int32_t qm_SetDeleted(int32_t on) {
  int32_t previous = Task().deleted;
  Task().deleted = Flag(on);
  return previous;
}

QM_API int32_t qm_SetSoftSeek(int32_t on) {
  int32_t previous = Task().softSeek;
  Task().softSeek = Flag(on);
  return previous;
}

// Exactness applies to seeks and to the = operator of expressions alike.
QM_API int32_t qm_SetExact(int32_t on) {
  int32_t previous = Task().exact;
  Task().exact = Flag(on);
  Task().exactComparison = Flag(on);
  return previous;
}

QM_API int32_t qm_SetTwoDigitYear(int32_t on) {
  int32_t previous = Task().twoDigitYear;
  Task().twoDigitYear = Flag(on);
  return previous;
}

QM_API int32_t qm_SetCentury(int32_t on) {
  int32_t previous = Settings().century ? 1 : 0;
  Settings().century = on != 0;
  qm::ShowPicture();
  return previous;
}

QM_API int32_t qm_SetDateFormat(const char* format) {
  std::string base = qm::BasePicture(format != nullptr ? format : "");
  if (base.empty()) return qm::RaiseError(qm::kErrSysPropValue, format), 0;
  Settings().basePicture = base;
  qm::ShowPicture();
  return 1;
}

QM_API const char* qm_DateFormat() { return Task().datePicture; }

QM_API int32_t qm_SetEpoch(int32_t year) {
  if (year < qm::kMinEpoch || year > qm::kMaxEpoch) {
    return qm::RaiseError(qm::kErrEpochRange, nullptr), 0;
  }
  int32_t previous = Task().epoch;
  Task().epoch = static_cast<uint16_t>(year);
  return previous;
}

QM_API int32_t qm_SetLockTimeout(int32_t seconds) {
  int32_t previous = Task().lockTimeout;
  Task().lockTimeout = static_cast<uint16_t>(seconds < 0 ? 0
                                             : seconds > qm::kMaxLockTimeout ? qm::kMaxLockTimeout
                                                                             : seconds);
  return previous;
}

QM_API int32_t qm_SetMemoBlockSize(int32_t size) {
  if (size < 1 || size > qm::kMaxMemoBlockSize) {
    return qm::RaiseError(qm::kErrMemoBlockSize, nullptr), 0;
  }
  return Swap(Settings().memoBlockSize, size);
}

QM_API int32_t qm_SetTurboRead(int32_t on) { return Swap(Settings().turboRead, Flag(on)); }

QM_API int32_t qm_SetTranslate(int32_t on) { return Swap(Settings().translate, Flag(on)); }

QM_API int32_t qm_SetStringType(int32_t type) { return Swap(Settings().stringType, type); }
