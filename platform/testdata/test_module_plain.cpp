// A library without a string table.
extern "C" __attribute__((visibility("default"))) int test_module_plain_value() { return 5; }
