// A face whose glyphs are all one width, for logs and script editors.
#pragma once

#include <QFont>

namespace vemo {

// The system's fixed font when it is fixed-pitch in fact, else the first
// installed family that is. The Monospace hint alone is not enough:
// fontconfig answers it with a proportional face on machines whose fonts
// rank one first.
QFont FixedPitchFont();

}  // namespace vemo
