// The table of every form the program creates at start-up, in its order.
#pragma once

#include <span>

#include "mainwindow/FormsUnit.h"

namespace vemo {

std::span<const FormFactory> ProgramForms();

}  // namespace vemo
