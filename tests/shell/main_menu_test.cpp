#include "shell/main_menu.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

// A click on a menu line chooses it: the lines stand on the even rows from 4 on, the
// F7 line only with the help file, which moves F8 and Esc down.
TEST(MainMenuClick, ChoosesTheLineOnTheRow) {
  struct Case {
    int row;
    bool help;
    int choice;  // 0: none
  };
  constexpr Case kCases[] = {
      {4, true, '1'},  {6, true, '2'}, {12, true, '5'},  {14, true, '6'}, {16, true, '7'},
      {18, true, '8'}, {20, true, 27}, {16, false, '8'}, {18, false, 27}, {20, false, 0},
      {1, true, 0},    {2, true, 0},   {3, true, 0},     {5, true, 0},    {21, true, 0},
      {22, true, 0},   {25, true, 0},  {0, true, 0},     {-4, true, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MainMenuChoiceAtRow(c.row, c.help).value_or(0), c.choice)
        << "row " << c.row << (c.help ? " with" : " without") << " the help file";
  }
}

}  // namespace
}  // namespace sonoflet
