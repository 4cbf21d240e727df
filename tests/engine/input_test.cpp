// What the input tells of the keys beyond their edges: whether the keys are
// in use (the menu's focus shows then), and whether Alt went down with a key.
#include <gtest/gtest.h>

#include "engine/input.hpp"

namespace cl {
namespace {

TEST(InputKeysInUse, AKeyOrAPadButtonSetsItThePointerClearsIt) {
  Input in;
  EXPECT_FALSE(in.keys_in_use());
  in.key_down(key::up);
  EXPECT_TRUE(in.keys_in_use());
  in.mouse_moved();
  EXPECT_FALSE(in.keys_in_use());
  in.pad_down(pad::dpdown);
  EXPECT_TRUE(in.keys_in_use());
  in.press(0, 10, 10);  // a click
  EXPECT_FALSE(in.keys_in_use());
  in.key_down(key::a);
  in.press(3, 10, 10);  // a finger
  EXPECT_FALSE(in.keys_in_use());
  // A move of a device that is not the mouse's own motion leaves it.
  in.key_down(key::space);
  in.move(0, 20, 20);
  EXPECT_TRUE(in.keys_in_use());
}

TEST(InputKeysInUse, KeysThatWorkTheWindowLeaveIt) {
  for (int code : {key::shift, key::ctrl, key::alt, key::printscreen, key::f1, key::f11, key::f24}) {
    Input in;
    in.key_down(code);
    EXPECT_FALSE(in.keys_in_use()) << code;
  }
  Input in;
  in.key_down(key::alt);
  in.key_down(key::enter);
  EXPECT_FALSE(in.keys_in_use()) << "Alt+Enter";
  in.key_up(key::enter);
  in.key_up(key::alt);
  in.key_down(key::enter);
  EXPECT_TRUE(in.keys_in_use()) << "Enter alone";
}

TEST(InputKeysInUse, WentDownWithAltIsKeptUntilTheKeyGoesDownAgain) {
  Input in;
  in.key_down(key::alt);
  in.key_down(key::enter);
  in.key_up(key::alt);
  EXPECT_TRUE(in.went_down_with_alt(key::enter));
  in.key_up(key::enter);
  EXPECT_TRUE(in.went_down_with_alt(key::enter)) << "still so as it comes up";
  in.key_down(key::enter);
  EXPECT_FALSE(in.went_down_with_alt(key::enter));
  EXPECT_FALSE(in.went_down_with_alt(-1));
  EXPECT_FALSE(in.went_down_with_alt(Input::kKeys));
}

}  // namespace
}  // namespace cl
