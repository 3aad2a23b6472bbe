// Loading the table driver library and calling it through its function
// table. All four driver codes of qm_UseEx are served by one library,
// "libqrdntx60.so", looked up first beside libqrd60.so and then on the
// normal library search path. After LoadFuncTable and GetFuncTable the
// driver is reached only through the 77 slots of its function table.
#pragma once

#include <cstdint>

#include "driver/frame/function_table.h"

namespace qm {

class Driver {
 public:
  // The bound driver, loading it on first use; null when it cannot be
  // loaded (error 6000 or 5900 has then been raised).
  static Driver* Get();
  // The bound driver or null, without trying to load it.
  static Driver* IfLoaded();

  template <int Slot, typename... Args>
  auto Call(Args... args) const {
    return reinterpret_cast<SlotFunction<Slot>>(table_[Slot])(args...);
  }

  // A text of the driver's string table, or null.
  const char* String(uint32_t id) const;

 private:
  Driver(void* library, FuncAddr* table) : library_(library), table_(table) {}

  void* library_;
  FuncAddr* table_;
};

}  // namespace qm
