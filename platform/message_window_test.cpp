/*
 * Tests the window table: a message reaches only the window it is sent to, unknown or stale
 * handles are ignored, and a callback may remove its own window.
 */
#include "platform/message_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct Received {
  int message;
  intptr_t wParam;
  intptr_t lParam;
};

// Each window's context is its own vector, so a message delivered to the wrong window shows up as
// a wrong count.
void Record(void* context, int message, intptr_t wParam, intptr_t lParam) {
  static_cast<std::vector<Received>*>(context)->push_back({message, wParam, lParam});
}

TEST(MessageWindowTest, DeliversToRegisteredWindowsOnly) {
  std::vector<Received> first, second;
  void* a = RegisterMessageWindow(Record, &first);
  void* b = RegisterMessageWindow(Record, &second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a, b);
  EXPECT_TRUE(IsWindow(a));

  EXPECT_TRUE(SendMessage(a, kWmKeyDown, -42, 7));
  EXPECT_TRUE(SendMessage(b, kWmKeyDown, -100, 0));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].message, 0x0100);
  EXPECT_EQ(first[0].wParam, -42);
  EXPECT_EQ(first[0].lParam, 7);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].wParam, -100);

  UnregisterMessageWindow(a);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(SendMessage(a, kWmKeyDown, -50, 0));
  EXPECT_EQ(first.size(), 1u);
  // Unregistering a handle that is already gone must do nothing and must leave the other windows
  // alone.
  UnregisterMessageWindow(a);  // twice: ignored

  // A new window never gets an old handle back.
  void* c = RegisterMessageWindow(Record, &first);
  // Handles come from a rising counter, so c differs from a even though a is no longer registered.
  EXPECT_NE(c, a);
  EXPECT_FALSE(IsWindow(a));
  UnregisterMessageWindow(b);
  UnregisterMessageWindow(c);
}

TEST(MessageWindowTest, UnknownHandlesAreNeverTouched) {
  int onStack = 0;
  // Null, a stack address, 1 and all ones are values the table never issues; none of them may be
  // reported as a window or receive a call.
  for (const void* bogus : {static_cast<const void*>(nullptr), static_cast<const void*>(&onStack),
                            reinterpret_cast<const void*>(uintptr_t{1}),
                            reinterpret_cast<const void*>(~uintptr_t{0})}) {
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_FALSE(SendMessage(const_cast<void*>(bogus), kWmKeyDown, 0, 0));
    UnregisterMessageWindow(const_cast<void*>(bogus));
  }
  // A null callback is refused instead of being registered.
  EXPECT_EQ(RegisterMessageWindow(nullptr, &onStack), nullptr);
}

struct SelfRemoving {
  void* handle = nullptr;
  int calls = 0;
};

void RemoveSelf(void* context, int, intptr_t, intptr_t) {
  auto* self = static_cast<SelfRemoving*>(context);
  ++self->calls;
  // This runs after SendMessage has released the table lock, so taking the mutex again on the same
  // thread does not block.
  UnregisterMessageWindow(self->handle);
}

TEST(MessageWindowTest, CallbackMayUnregisterItsOwnWindow) {
  SelfRemoving self;
  self.handle = RegisterMessageWindow(RemoveSelf, &self);
  EXPECT_TRUE(SendMessage(self.handle, kWmKeyDown, 0, 0));
  // The first send removed the window, so the second finds no entry and makes no call.
  EXPECT_FALSE(SendMessage(self.handle, kWmKeyDown, 0, 0));
  EXPECT_EQ(self.calls, 1);
}

}  // namespace
}  // namespace platform
