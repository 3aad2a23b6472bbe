// A small library for the tests of dynamic loading and string tables.
#include "platform/module_strings.h"

#define EXPORTED extern "C" __attribute__((visibility("default")))

EXPORTED const platform::StringTableEntry qrd_string_table[] = {
    {100, "Table open error"},
    {8250, "Write failure. Record locked."},
    {0, nullptr},
};

EXPORTED int test_module_add(int a, int b) { return a + b; }

extern "C" {
__attribute__((visibility("default"))) int test_module_data = 17;
}
