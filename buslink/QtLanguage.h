// The program speaks Czech whatever the system's locale: Qt's own texts (stock
// buttons, file dialogs, edit menus) come from Qt's Czech translation.
#pragma once

class QCoreApplication;

namespace vemo {

// The program's title, shown where a window or box has none of its own.
inline constexpr const char* kProgramTitle = "Konfigurátor Vemo";

// Loads Qt's Czech translation from Qt's translations folder and names the
// program; false when the translation is missing (the program runs on, with
// Qt's English texts).
bool UseCzechLanguage(QCoreApplication& app);

}  // namespace vemo
