#pragma once
// What the About box says: the program, its version and the licences of
// everything it carries.

#include <QString>

QString AboutTitle();
// Rich text for a message box.
QString AboutText();
