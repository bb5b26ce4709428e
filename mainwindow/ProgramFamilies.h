// Every device family the program has, registered in one place: the program
// calls it at start-up, and the tests of what the families ship (their help
// pages) call the same, so a family that lands is checked without more ado.
#pragma once

namespace vemo {

void RegisterProgramFamilies();

}  // namespace vemo
