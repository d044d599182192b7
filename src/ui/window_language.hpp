#pragma once
// The window in the user's language: Qt's translators for the catalogues compiled into the
// window (:/i18n/), and the texts of the Qt-free layers read through the same translators.
#include <QCoreApplication>

namespace ui {

// For the language platform::messageLanguage() chooses, installs on `application` the
// translator of the window's own texts and the one of the texts it shares with the command
// line (i18n/en.po), and points platform::tr at them. Chinese, the language every text is
// written in, installs nothing.
void useWindowLanguage(QCoreApplication& application);

}  // namespace ui
